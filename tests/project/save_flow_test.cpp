/*
 * Checks how a project save and a PDF save become a host save dialog, and how the path the user
 * picks becomes the project's name. FakeHost implements HostBridge. It records the suggested path
 * and filters of each dialog it is asked to show and answers with whatever `chosen` holds. A
 * SaveResult made by savedAs carries the name taken from the path, and takeSavedName hands that
 * name to a ProjectStore.
 */
#include "project/save_flow.hpp"

#include "project/document.hpp"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// A host whose dialog answers with a given path and records how it was asked.
struct FakeHost : HostBridge {
    // The answer every dialog gives; left unset, the dialog returns nullopt.
    std::optional<std::string> chosen;
    // One entry per dialog shown: the suggested path and the filters offered.
    std::vector<std::pair<std::string, std::vector<FileFilter>>> dialogs;

    std::optional<std::string> saveDialog(const std::string& defaultPath,
                                          const std::vector<FileFilter>& filters) override {
        dialogs.emplace_back(defaultPath, filters);
        return chosen;
    }
    // Writing is not exercised here; the stub returns nullopt for every call.
    std::optional<std::string> write_file_bytes(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// Each request must show exactly one dialog. The suggestion is the name plus the type's extension,
// and an empty name falls back to "project". The path the dialog returns is passed through
// unchanged.
TEST(SaveRequests, ProjectAndPdfAreSuggestedUnderTheProjectNameWithOneFilter) {
    const Project blank = startupProject(std::nullopt);
    struct Case {
        SaveRequest request;
        const char* suggested;
        std::vector<FileFilter> filters;
    };
    const Case cases[] = {
        {projectSaveRequest("my-project", blank.pages), "my-project.vlmo", {{"VLMO", {"vlmo"}}}},
        {projectSaveRequest("", blank.pages), "project.vlmo", {{"VLMO", {"vlmo"}}}},
        {pdfSaveRequest("Trip", "%PDF"), "Trip.pdf", {{"PDF", {"pdf"}}}},
        {pdfSaveRequest("", "%PDF"), "project.pdf", {{"PDF", {"pdf"}}}},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.chosen = "/x/out";
        EXPECT_EQ(askSavePath(host, c.request), "/x/out");
        ASSERT_EQ(host.dialogs.size(), 1u);
        EXPECT_EQ(host.dialogs[0].first, c.suggested);
        EXPECT_EQ(host.dialogs[0].second, c.filters) << c.suggested;
    }
    // The project's text is made with the request, under the name it had then.
    EXPECT_EQ(projectSaveRequest("Trip", blank.pages).data, projectToJson("Trip", blank.pages));
    // The project text is sent as JSON.
    EXPECT_EQ(projectSaveRequest("Trip", blank.pages).mime, "application/json");
}

TEST(SaveRequests, TheChosenFileNamesTheProjectAfterTheWrite) {
    struct Case {
        const char* path;
        std::optional<std::string> name;  // as the result reports it
        const char* projectAfter;
    };
    // Per the table, only a trailing .vlmo, .pdf or .json is dropped, in any letter case. Either
    // slash ends a folder. A path whose name would be empty, such as ".vlmo" or one ending in a
    // slash, reports no name and leaves the store at "my-project".
    const Case cases[] = {
        {"/Users/x/Notes/Trip.VLMO", "Trip", "Trip"},
        {"/Users/x/Notes/.vlmo", std::nullopt, "my-project"},
        {"C:\\Users\\x\\Trip.pdf", "Trip", "Trip"},
        {"/a/b\\Trip.Json", "Trip", "Trip"},
        {"/a/Trip.vlmo.json", "Trip.vlmo", "Trip.vlmo"},
        {"/a/Trip.vlmox", "Trip.vlmox", "Trip.vlmox"},
        {"/a/Trip.txt", "Trip.txt", "Trip.txt"},
        {"/a.vlmo/Trip", "Trip", "Trip"},
        {"/a/b/", std::nullopt, "my-project"},
        {"Trip.PdF", "Trip", "Trip"},
    };
    for (const auto& c : cases) {
        ProjectStore store(Project{});
        const SaveResult r = savedAs(c.path);
        EXPECT_TRUE(r.saved) << c.path;
        EXPECT_EQ(r.name, c.name) << c.path;
        takeSavedName(store, r);
        EXPECT_EQ(store.filename(), c.projectAfter) << c.path;
    }
    // Nothing saved, nothing renamed.
    ProjectStore store(Project{});
    // A default SaveResult is not saved and carries no name, so the store keeps its startup
    // filename.
    takeSavedName(store, SaveResult{});
    EXPECT_EQ(store.filename(), "my-project");
}

}  // namespace
}  // namespace velmo
