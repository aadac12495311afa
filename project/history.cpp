#include "project/history.hpp"

namespace velmo {

namespace {

const std::string kNothing;

// A change the person made to the project itself, as opposed to moving the selection.
bool isEdit(const StoreChange& change) {
    return change.has(ProjectStore::PagesChanged | ProjectStore::FilenameChanged);
}

}  // namespace

History::History(ProjectStore& store, std::size_t limit)
    : store_(store), limit_(std::max<std::size_t>(limit, 1)), current_(store.state()) {
    subscription_ = store_.subscribe([this](const StoreChange& change) { this->changed(change); });
}

const std::string& History::undoLabel() const {
    return undo_.empty() ? kNothing : undo_.back().label;
}

const std::string& History::redoLabel() const {
    return redo_.empty() ? kNothing : redo_.back().label;
}

void History::changed(const StoreChange& change) {
    ProjectState now = store_.state();
    if (restoring_ || !isEdit(change)) {
        current_ = std::move(now);
        return;
    }
    if (!change.recorded) {
        // The name a save gives is the project's name in every state of that project the
        // history holds, so undoing an edit does not take it back; the states across a step
        // that put another project in place keep their own name, or undoing a new project
        // would give the old one the new one's file.
        if (change.has(ProjectStore::FilenameChanged))
            for (auto* list : {&undo_, &redo_})
                for (auto e = list->rbegin(); e != list->rend() && !e->replacesProject; ++e)
                    e->state.filename = now.filename;
        current_ = std::move(now);
        return;
    }
    const bool continues =
        change.gesture != 0 && !undo_.empty() && undo_.back().gesture == change.gesture;
    if (!continues) {
        undo_.push_back({change.label.empty() ? std::string("Change") : change.label,
                         std::move(current_), change.gesture, change.replacesProject});
        while (undo_.size() > limit_)
            undo_.pop_front();
    }
    const bool hadRedo = !redo_.empty();
    redo_.clear();
    current_ = std::move(now);
    if (!continues || hadRedo) observers_.notify();
}

void History::move(std::deque<Entry>& from, std::deque<Entry>& to) {
    if (from.empty()) return;
    Entry entry = std::move(from.back());
    from.pop_back();
    to.push_back({entry.label, store_.state(), 0, entry.replacesProject});
    restoring_ = true;
    store_.restore(std::move(entry.state));
    restoring_ = false;
    current_ = store_.state();
    observers_.notify();
}

void History::undo() {
    move(undo_, redo_);
}

void History::redo() {
    move(redo_, undo_);
}

}  // namespace velmo
