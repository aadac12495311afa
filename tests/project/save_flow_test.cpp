#include "project/save_flow.hpp"

#include "project/document.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmo {
namespace {

// A host whose dialog answers with a given path and whose writer records what it got.
struct FakeHost : HostBridge {
    std::optional<std::string> chosen;
    std::optional<std::string> writeError;
    std::function<void()> whileDialogOpen = [] {};

    std::vector<std::pair<std::string, std::vector<FileFilter>>> dialogs;
    std::vector<std::pair<std::string, std::string>> writes;

    std::optional<std::string> saveDialog(const std::string& defaultPath,
                                          const std::vector<FileFilter>& filters) override {
        dialogs.emplace_back(defaultPath, filters);
        whileDialogOpen();
        return chosen;
    }
    std::optional<std::string> write_file_bytes(const std::string& path,
                                                const std::string& contents) override {
        writes.emplace_back(path, contents);
        return writeError;
    }
};

// A store holding a new project.
struct NewProjectStore : ProjectStore {
    NewProjectStore() : ProjectStore(Project{"x", {}}) { newProject(); }
};

TEST(SaveProject, ANewProjectSuggestsMyProjectVlmoWithOneVlmoFilter) {
    NewProjectStore store;
    FakeHost host;  // the user cancels
    const SaveResult r = saveProject(host, store.filename(), store.pages());
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].first, "my-project.vlmo");
    EXPECT_EQ(host.dialogs[0].second, (std::vector<FileFilter>{{"VLMO", {"vlmo"}}}));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.name, std::nullopt);
    EXPECT_TRUE(host.writes.empty());
    takeSavedName(store, r);
    EXPECT_EQ(store.filename(), "my-project");

    saveProject(host, "", store.pages());
    EXPECT_EQ(host.dialogs[1].first, "project.vlmo");
}

TEST(SaveProject, TheChosenFileNamesTheProjectAfterTheWrite) {
    struct Case {
        const char* path;
        std::optional<std::string> name;  // as the result reports it
        const char* projectAfter;
    };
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
        NewProjectStore store;
        FakeHost host;
        host.chosen = c.path;
        const SaveResult r = saveProject(host, store.filename(), store.pages());
        EXPECT_TRUE(r.saved) << c.path;
        EXPECT_EQ(r.name, c.name) << c.path;
        ASSERT_EQ(host.writes.size(), 1u);
        EXPECT_EQ(host.writes[0].first, c.path);
        // The document was made under the old name.
        EXPECT_EQ(host.writes[0].second, projectToJson("my-project", store.pages())) << c.path;
        takeSavedName(store, r);
        EXPECT_EQ(store.filename(), c.projectAfter) << c.path;
    }
}

TEST(SaveProject, WritesTheProjectAsItWasWhenTheSaveBegan) {
    NewProjectStore store;
    const std::string before = projectToJson(store.filename(), store.pages());
    FakeHost host;
    host.chosen = "/x/Trip.vlmo";
    host.whileDialogOpen = [&] { store.setParam("spacing", 9); };
    const SaveResult r = saveProject(host, store.filename(), store.pages());
    EXPECT_EQ(host.writes.at(0).second, before);
    takeSavedName(store, r);
    // The next save proposes the new name and writes it.
    host.whileDialogOpen = [] {};
    saveProject(host, store.filename(), store.pages());
    EXPECT_EQ(host.dialogs[1].first, "Trip.vlmo");
    EXPECT_EQ(projectFromJson(host.writes.at(1).second).project->filename, "Trip");
}

TEST(SaveBytes, BytesGoAsTheyAreUnderAFilterNamedByTheFirstExtension) {
    FakeHost host;
    host.chosen = "/x/out.pdf";
    const std::string pdf("%PDF-1.7\n\0\xFF\x80", 13);
    const SaveResult r = saveBytes(host, {"notes.pdf", pdf, "application/pdf", {"pdf", "PDFA"}});
    EXPECT_EQ(host.dialogs.at(0).first, "notes.pdf");
    EXPECT_EQ(host.dialogs.at(0).second, (std::vector<FileFilter>{{"PDF", {"pdf", "PDFA"}}}));
    EXPECT_EQ(host.writes.at(0).second, pdf);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.name, "out");
}

TEST(SaveBytes, AFailedWriteFailsTheFlowWithTheHostsMessage) {
    NewProjectStore store;
    FakeHost host;
    host.chosen = "/locked/Trip.vlmo";
    host.writeError = "Permission denied (os error 13)";
    const SaveResult r = saveProject(host, store.filename(), store.pages());
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.error, "Permission denied (os error 13)");
    EXPECT_EQ(r.name, std::nullopt);
    takeSavedName(store, r);
    EXPECT_EQ(store.filename(), "my-project");
}

}  // namespace
}  // namespace velmo
