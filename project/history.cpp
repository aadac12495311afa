#include "project/history.hpp"

#include <unordered_set>

namespace velmo {

namespace {

const std::string kNothing;

std::size_t textBytes(const std::string& s) {
    // Short texts live inside the string itself.
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}

// The memory a JSON value takes, near enough: its nodes, their texts and their tables.
std::size_t jsonBytes(const Json& value) {
    std::size_t n = sizeof(Json);
    switch (value.type()) {
        case Json::value_t::string:
            n += sizeof(std::string) + textBytes(value.get_ref<const std::string&>());
            break;
        case Json::value_t::array:
            n += sizeof(Json::array_t);
            for (const Json& element : value)
                n += jsonBytes(element);
            break;
        case Json::value_t::object:
            n += sizeof(Json::object_t);
            for (const auto& [key, member] : value.items())
                n += sizeof(std::string) + textBytes(key) + jsonBytes(member);
            break;
        default:
            break;
    }
    return n;
}

// What keeping `kept` costs while `other` is kept too: its list of pages, and the pages no
// other state shares. Pages are compared as values; a step changes pages in one stretch of
// the list, so the lists are first matched from either end without reading them.
std::size_t stateBytes(const ProjectState& kept, const ProjectState& other) {
    std::size_t n = sizeof(ProjectState) + kept.pages.capacity() * sizeof(Page) +
                    textBytes(kept.filename) + (kept.selId ? textBytes(*kept.selId) : 0) +
                    kept.selection.capacity() * sizeof(std::string);
    for (const std::string& id : kept.selection)
        n += textBytes(id);
    const auto& a = kept.pages;
    const auto& b = other.pages;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head].sameValue(b[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail].sameValue(b[b.size() - 1 - tail]))
        ++tail;
    std::unordered_set<const Json*> shared;
    for (std::size_t i = head; i < b.size() - tail; ++i)
        shared.insert(&b[i].data());
    for (std::size_t i = head; i < a.size() - tail; ++i)
        if (!shared.count(&a[i].data())) n += jsonBytes(a[i].data());
    return n;
}

// A change the person made to the project itself, as opposed to moving the selection.
bool isEdit(const StoreChange& change) {
    return change.has(ProjectStore::PagesChanged | ProjectStore::FilenameChanged);
}

}  // namespace

History::History(ProjectStore& store, std::size_t limit, std::size_t byteLimit)
    : store_(store),
      limit_(std::max<std::size_t>(limit, 1)),
      byteLimit_(byteLimit),
      current_(store.state()) {
    subscription_ = store_.subscribe([this](const StoreChange& change) { this->changed(change); });
}

const std::string& History::undoLabel() const {
    return undo_.empty() ? kNothing : undo_.back().label;
}

const std::string& History::redoLabel() const {
    return redo_.empty() ? kNothing : redo_.back().label;
}

void History::changed(const StoreChange& change) {
    if (!restoring_ && !isEdit(change)) {
        // Only the selection moved: the pages are those of the last change.
        current_.selId = store_.selId();
        current_.selection = store_.selection();
        return;
    }
    ProjectState now = store_.state();
    if (restoring_) {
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
    const bool hadRedo = !redo_.empty();
    while (!redo_.empty())
        pop(redo_, false);
    if (!continues)
        push(undo_,
             {change.label.empty() ? std::string("Change") : change.label, std::move(current_),
              change.gesture, change.replacesProject},
             now);
    current_ = std::move(now);
    trim();
    if (!continues || hadRedo) observers_.notify();
}

void History::push(std::deque<Entry>& list, Entry entry, const ProjectState& other) {
    entry.bytes = stateBytes(entry.state, other);
    bytes_ += entry.bytes;
    list.push_back(std::move(entry));
}

void History::pop(std::deque<Entry>& list, bool oldest) {
    Entry& e = oldest ? list.front() : list.back();
    bytes_ -= e.bytes;
    if (oldest)
        list.pop_front();
    else
        list.pop_back();
}

void History::trim() {
    while (!undo_.empty() && (undo_.size() > limit_ || bytes_ > byteLimit_))
        pop(undo_, true);
    while (!redo_.empty() && bytes_ > byteLimit_)
        pop(redo_, true);
}

void History::move(std::deque<Entry>& from, std::deque<Entry>& to) {
    if (from.empty()) return;
    Entry entry = std::move(from.back());
    bytes_ -= entry.bytes;
    from.pop_back();
    push(to, {entry.label, store_.state(), 0, entry.replacesProject}, entry.state);
    restoring_ = true;
    store_.restore(std::move(entry.state));
    restoring_ = false;
    current_ = store_.state();
    trim();
    observers_.notify();
}

void History::undo() {
    move(undo_, redo_);
}

void History::redo() {
    move(redo_, undo_);
}

}  // namespace velmo
