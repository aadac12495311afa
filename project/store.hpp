#pragma once
// The single holder of project data: pages, project name and selection, with the
// operations the editor changes them by. Observers hear of every change and of what it
// touched.

#include "project/observers.hpp"
#include "project/project.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

// What one step changed. Within `PagesChanged`, a step either kept the pages' ids in
// their order (then `updated` lists the positions whose page changed) or changed the list
// itself (`structure`: pages added, removed or moved; `added` and `removed` name them).
struct StoreChange {
    unsigned what = 0;  // ProjectStore::Change bits
    std::vector<int> updated;
    bool structure = false;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    bool moved = false;  // pages present before and after are in another order

    // What the person did, as the history names it ("Delete page"); empty when the change
    // came from no named step.
    std::string label;
    // Changes of one continuous gesture (a slider or handle drag, a held key) share its
    // number, so that they make one step; 0 outside a gesture.
    int gesture = 0;
    // False for a change that is no step of its own (the name a save takes, undo and redo).
    bool recorded = true;
    // The step put another project in the place of this one (a new project, a preset, a
    // file opened).
    bool replacesProject = false;

    bool has(unsigned kind) const { return (what & kind) != 0; }
};

// The project as the store holds it: what a step of the history takes back.
struct ProjectState {
    std::string filename;
    std::vector<Page> pages;
    std::optional<std::string> selId;
    // Every selected page's id, sorted; holds selId when there is one.
    std::vector<std::string> selection;
    bool operator==(const ProjectState&) const = default;
};

class ProjectStore {
  public:
    enum Change : unsigned {
        PagesChanged = 1u << 0,
        FilenameChanged = 1u << 1,
        SelectionChanged = 1u << 2,
    };
    using Observer = std::function<void(const StoreChange&)>;

    // Holds `project` and selects its first page.
    explicit ProjectStore(Project project);
    // The editor has one store that its views and the autosave refer to: a copy would
    // take changes that nobody sees.
    ProjectStore(const ProjectStore&) = delete;
    ProjectStore& operator=(const ProjectStore&) = delete;

    const std::vector<Page>& pages() const { return pages_; }
    const std::string& filename() const { return filename_; }
    void setFilename(std::string name);
    const std::optional<std::string>& selId() const { return selId_; }
    int selIdx() const;            // position of the first page with selId, or -1
    const Page* selected() const;  // the page at selIdx, or none
    // The selected pages: the current one (selId) and those selected with it. Ids, sorted;
    // they may name pages no longer there.
    const std::vector<std::string>& selection() const { return selection_; }
    bool isSelected(const std::string& id) const;
    // The positions of the selected pages, in page order.
    std::vector<int> selectedRows() const;
    Project project() const { return {filename_, pages_}; }

    // Selects that page alone, and makes it the current one.
    void select(std::optional<std::string> id);
    // Selects these pages, `current` among them (it is added when missing); no current page
    // selects none.
    void selectPages(std::optional<std::string> current, std::vector<std::string> ids);
    void updatePage(const Page& page);
    void setParam(const std::string& key, const Json& value);
    // Neither adds a page to a project that holds as many as the editor opens
    // (kMaxDocumentPages): it could not be opened again.
    void addPage(const std::string& templateId = "dots");
    void duplicatePage();
    void deletePage();
    void reorder(int from, int to);

    // The same on every selected page, each as one change.
    // Replaces each page of the same id by the given one.
    void updatePages(const std::vector<Page>& pages);
    // Deletes the selected pages unless they are all of them (a project keeps a page); the
    // page that followed the first of them is selected.
    void deleteSelected();
    // Copies of the selected pages, in order, after the last of them; the copies are
    // selected, the current page's copy current.
    void duplicateSelected();
    // Moves every selected page one place up (-1) or down (+1); nothing when one of them is
    // at that end already.
    void moveSelected(int delta);
    // A drag of the selected pages from the card at `from` onto the card at `to`: they go,
    // in their order, after that card when dragged down and before it when dragged up.
    void moveSelectionTo(int from, int to);
    // Puts the pages at position `at` (the end when past it), selected, the first current.
    // False, and nothing changes, when the project could not hold them.
    bool insertPages(std::vector<Page> pages, int at);
    void applyPreset(const Preset& preset);
    void loadProject(Project project);
    void newProject();
    // Moves a handle of the selected page to (x, y), page millimetres of its own size.
    void setHandle(const std::string& key, double x, double y);

    // Observers are called after each operation that changed something; inside a Batch
    // they are called once, when the batch ends, with everything it changed.
    // Subscribing changes nothing of the project, so readers of the store may do it.
    // `first`: called before the observers that did not ask for it (work that another thread
    // does from the change starts before the interface's own updates).
    [[nodiscard]] Subscription subscribe(Observer observer, bool first = false) const;

    class Batch {
      public:
        explicit Batch(ProjectStore& store) : store_(store) { ++store_.batchDepth_; }
        ~Batch() {
            if (--store_.batchDepth_ == 0) store_.flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        ProjectStore& store_;
    };

    // A batch that is one action of the person, named for the history. The outermost name
    // holds. A step whose merge key is the key of the gesture under way joins the gesture's
    // step instead of making one of its own.
    class Step {
      public:
        Step(ProjectStore& store, std::string label, std::string mergeKey = {}) : batch_(store) {
            if (store.label_.empty() && store.mergeKey_.empty()) {
                store.label_ = std::move(label);
                store.mergeKey_ = std::move(mergeKey);
            }
        }

      private:
        Batch batch_;
    };

    // A continuous gesture: every change from its start to its end made by a step of the
    // same merge key (or by no named step at all) is one step of the history, named by
    // `label`. Gestures do not nest; a new one ends the last. A step of another key (a
    // click while a key is held) is a step of its own.
    int beginGesture(std::string mergeKey, std::string label);
    void endGesture();
    // Ends the gesture of that number, if it is still the one under way.
    void endGesture(int gesture);
    bool inGesture() const { return gesture_ != 0; }
    int gesture() const { return gesture_; }

    // A gesture held as a value: it ends when it goes, so that a control destroyed in the
    // middle of a drag cannot leave the changes after it merged into its step.
    class Gesture {
      public:
        Gesture(ProjectStore& store, std::string mergeKey, std::string label)
            : store_(&store), id_(store.beginGesture(std::move(mergeKey), std::move(label))) {}
        ~Gesture() { end(); }
        Gesture(Gesture&& other) noexcept
            : store_(std::exchange(other.store_, nullptr)), id_(other.id_) {}
        Gesture& operator=(Gesture&& other) noexcept {
            if (this != &other) {
                end();
                store_ = std::exchange(other.store_, nullptr);
                id_ = other.id_;
            }
            return *this;
        }
        void end() {
            if (store_) std::exchange(store_, nullptr)->endGesture(id_);
        }

      private:
        ProjectStore* store_;
        int id_;
    };

    // Changes that are no step of their own: the name a save takes.
    class Unrecorded {
      public:
        explicit Unrecorded(ProjectStore& store) : store_(store), batch_(store) {
            ++store_.unrecorded_;
        }
        ~Unrecorded() { --store_.unrecorded_; }

      private:
        ProjectStore& store_;
        Batch batch_;
    };

    ProjectState state() const { return {filename_, pages_, selId_, selection_}; }
    // Puts the project back as it was (undo and redo): pages, name and selection at once.
    void restore(ProjectState state);

  private:
    void setPages(std::vector<Page> pages);
    void setSelection(std::optional<std::string> id);
    void setSelection(std::optional<std::string> current, std::vector<std::string> ids);
    void changed(unsigned what);
    void flush();

    std::vector<Page> pages_;
    std::string filename_;
    std::optional<std::string> selId_;
    std::vector<std::string> selection_;
    mutable ObserverList<const StoreChange&> observers_;
    int batchDepth_ = 0;
    unsigned pending_ = 0;
    std::vector<Page> pagesBefore_;  // the list when the pending step began
    std::string label_;              // of the step under way
    std::string mergeKey_;           // of the step under way
    int gesture_ = 0, lastGesture_ = 0;
    std::string gestureKey_, gestureLabel_;
    int unrecorded_ = 0;
    bool pendingUnrecorded_ = false;
    bool pendingReplaces_ = false;
};

// What changed between two page lists; `what` is PagesChanged unless they are equal.
StoreChange comparePages(const std::vector<Page>& before, const std::vector<Page>& after);

}  // namespace velmo
