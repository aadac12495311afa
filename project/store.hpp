#pragma once
// The single holder of project data: pages, project name and selection, with the
// operations the editor changes them by. Observers hear of every change.

#include "project/project.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

class ProjectStore {
  public:
    enum Change : unsigned {
        PagesChanged = 1u << 0,
        FilenameChanged = 1u << 1,
        SelectionChanged = 1u << 2,
    };
    using Observer = std::function<void(unsigned changes)>;

    // Holds `project` and selects its first page.
    explicit ProjectStore(Project project);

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
    void setHandle(const std::string& key, double x, double y, double pageWidth, double pageHeight);

    // Observers are called after each operation that changed something, with the
    // kinds of change; inside a Batch they are called once, when the batch ends.
    int subscribe(Observer observer);
    void unsubscribe(int token);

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
    std::map<int, Observer> observers_;
    int nextToken_ = 1;
    int batchDepth_ = 0;
    unsigned pending_ = 0;
};

}  // namespace velmo
