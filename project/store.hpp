#pragma once
// The single holder of project data: pages, project name and selection, with the
// operations the editor changes them by. Observers hear of every change and of what it
// touched.

#include "project/observers.hpp"
#include "project/project.hpp"

#include <functional>
#include <optional>
#include <string>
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

    bool has(unsigned kind) const { return (what & kind) != 0; }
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
    Project project() const { return {filename_, pages_}; }

    void select(std::optional<std::string> id);
    void updatePage(const Page& page);
    void setParam(const std::string& key, const Json& value);
    void addPage(const std::string& templateId = "dots");
    void duplicatePage();
    void deletePage();
    void reorder(int from, int to);
    void applyPreset(const Preset& preset);
    void loadProject(Project project);
    void newProject();
    // Moves a handle of the selected page to (x, y), page millimetres of its own size.
    void setHandle(const std::string& key, double x, double y);

    // Observers are called after each operation that changed something; inside a Batch
    // they are called once, when the batch ends, with everything it changed.
    [[nodiscard]] Subscription subscribe(Observer observer);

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

  private:
    void setPages(std::vector<Page> pages);
    void setSelection(std::optional<std::string> id);
    void changed(unsigned what);
    void flush();

    std::vector<Page> pages_;
    std::string filename_;
    std::optional<std::string> selId_;
    ObserverList<const StoreChange&> observers_;
    int batchDepth_ = 0;
    unsigned pending_ = 0;
    std::vector<Page> pagesBefore_;  // the list when the pending step began
};

// What changed between two page lists; `what` is PagesChanged unless they are equal.
StoreChange comparePages(const std::vector<Page>& before, const std::vector<Page>& after);

}  // namespace velmo
