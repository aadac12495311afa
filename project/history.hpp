#pragma once
// Undo and redo for every change to the project: the states before each step, kept as
// values. Pages are shared between the states, so a step costs its list of pages and the
// pages it changed; the oldest steps are forgotten past a number of steps and past a bound
// on the memory the steps hold, whatever the project's length.

#include "project/store.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace velmo {

class History {
  public:
    // Up to this many steps are kept, holding up to this many bytes in all; older ones are
    // forgotten. A step that alone holds more is not kept.
    static constexpr std::size_t kDefaultLimit = 200;
    static constexpr std::size_t kDefaultByteLimit = 128u << 20;

    // Records every recorded change of `store` from now on. The store must outlive it.
    explicit History(ProjectStore& store, std::size_t limit = kDefaultLimit,
                     std::size_t byteLimit = kDefaultByteLimit);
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
    // The memory the kept steps hold, as counted: each step's list of pages and the pages
    // only it holds.
    std::size_t bytes() const { return bytes_; }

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
        std::size_t bytes = 0;         // what keeping `state` costs
    };
    void changed(const StoreChange& change);
    void move(std::deque<Entry>& from, std::deque<Entry>& to);
    void push(std::deque<Entry>& list, Entry entry, const ProjectState& other);
    void pop(std::deque<Entry>& list, bool oldest);
    // Forgets the oldest steps, undo first, while past either bound.
    void trim();

    ProjectStore& store_;
    std::size_t limit_;
    std::size_t byteLimit_;
    std::size_t bytes_ = 0;
    ProjectState current_;  // the project as it was after the last change
    std::deque<Entry> undo_, redo_;
    bool restoring_ = false;
    mutable ObserverList<> observers_;
    Subscription subscription_;
};

}  // namespace velmo
