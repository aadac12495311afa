#pragma once
// Undo and redo for every change to the project: the states before each step, kept as
// values. Pages are shared between the states, so a step costs little more than the pages
// it changed.

#include "project/store.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace velmo {

class History {
  public:
    // At least this many steps are kept; older ones are forgotten.
    static constexpr std::size_t kDefaultLimit = 200;

    // Records every recorded change of `store` from now on. The store must outlive it.
    explicit History(ProjectStore& store, std::size_t limit = kDefaultLimit);
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // What undo or redo would take back or do again ("Delete page"); empty when nothing.
    const std::string& undoLabel() const;
    const std::string& redoLabel() const;

    // Puts the project back as it was before the last step (the selection that went with it
    // included), or does the step again. Neither is a step of its own.
    void undo();
    void redo();

    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

    // Observers hear when what undo or redo would do has changed.
    [[nodiscard]] Subscription subscribe(std::function<void()> observer) const {
        return observers_.subscribe(std::move(observer));
    }

  private:
    struct Entry {
        std::string label;
        ProjectState state;  // the project before the step (for undo) or after it (for redo)
        int gesture = 0;
        bool replacesProject = false;  // the step put another project in place
    };
    void changed(const StoreChange& change);
    void move(std::deque<Entry>& from, std::deque<Entry>& to);

    ProjectStore& store_;
    std::size_t limit_;
    ProjectState current_;  // the project as it was after the last change
    std::deque<Entry> undo_, redo_;
    bool restoring_ = false;
    mutable ObserverList<> observers_;
    Subscription subscription_;
};

}  // namespace velmo
