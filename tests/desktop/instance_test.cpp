// `velmo FILE` and one editor per storage, with real editors on the offscreen platform. What
// an editor holds is read from its autosave, as `velmo autosave` prints it.

#include "project/document.hpp"

#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::ChildProcess;
using testing::eventually;
using testing::runBounded;
using testing::TempDir;

// Generous bounds for a loaded machine; every wait ends as soon as its condition holds.
constexpr double kStartSeconds = 30;
constexpr double kRunSeconds = 30;

class OneEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        env.set("VELMO_DATA_DIR", data.path().string());
        env.set("XDG_RUNTIME_DIR", runtime.path().string());
        env.set("QT_QPA_PLATFORM", "offscreen");
    }

    std::string project(const std::string& name) {
        const std::string path = files / (name + ".vlmo");
        testing::writeFile(path, R"({"app": "velmo", "version": 1, "filename": ")" + name +
                                     R"(", "pages": [{"id": "p1", "templateId": "grid"}]})");
        return path;
    }

    // The name of the project the autosave holds; empty when it holds none.
    std::string autosaved() {
        const auto run = runBounded(VELMO_BIN, {"autosave"}, kRunSeconds);
        if (run.status != 0) return {};
        const auto read = projectFromJson(run.out);
        return read.project ? read.project->filename : std::string();
    }

    bool listening() const {
        for (const auto& entry : std::filesystem::directory_iterator(runtime.path()))
            if (entry.path().extension() == ".socket") return true;
        return false;
    }

    // An editor, started and settled: listening, its project autosaved.
    std::unique_ptr<ChildProcess> editor(const std::vector<std::string>& args) {
        auto child = std::make_unique<ChildProcess>(VELMO_BIN, args);
        EXPECT_TRUE(child->started());
        EXPECT_TRUE(eventually([&] { return listening() && !autosaved().empty(); }, kStartSeconds))
            << child->wait(0).err;
        return child;
    }

    TempDir data, runtime, files;
    testing::ScopedEnv env;
};

TEST_F(OneEditor, FileOnTheCommandLineIsLoaded) {
    auto first = editor({project("Alpha")});
    EXPECT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    EXPECT_TRUE(first->running());
}

TEST_F(OneEditor, UnreadableFileStartsWithTheAutosavedProject) {
    {
        auto first = editor({project("Alpha")});
        ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    }
    auto again = editor({files / "missing.vlmo"});
    EXPECT_EQ(autosaved(), "Alpha");
    EXPECT_TRUE(again->running());
}

TEST_F(OneEditor, SecondStartHandsItsFileToTheFirstAndLeaves) {
    auto first = editor({});
    const std::string before = autosaved();
    // Relative to the second start's own folder: the first must get the whole path.
    const std::string beta = project("Beta");
    const auto second = runBounded(
        "sh", {"-c", "cd \"$1\" && exec \"$2\" Beta.vlmo", "sh", files.path().string(), VELMO_BIN},
        kRunSeconds);
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(before, "Beta");
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
    EXPECT_TRUE(first->running());
}

TEST_F(OneEditor, SecondStartWithoutAFileOnlyAsksForTheWindow) {
    auto first = editor({project("Alpha")});
    ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    const auto second = runBounded(VELMO_BIN, {}, kRunSeconds);
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(first->running());
    EXPECT_EQ(autosaved(), "Alpha");
}

TEST_F(OneEditor, EditorThatDiedLeavesNothingInTheWay) {
    {
        auto first = editor({});
        first->signal(SIGKILL);  // its socket and lock stay behind
        first->wait(kRunSeconds);
    }
    ASSERT_TRUE(listening());
    auto next = editor({project("Gamma")});
    EXPECT_TRUE(eventually([&] { return autosaved() == "Gamma"; }, kStartSeconds));
    EXPECT_TRUE(next->running());
}

TEST_F(OneEditor, HungEditorDoesNotHoldUpTheNextStart) {
    auto first = editor({project("Alpha")});
    ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    first->signal(SIGSTOP);
    const auto second = runBounded(VELMO_BIN, {project("Beta")}, kRunSeconds);
    first->signal(SIGCONT);
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 101);
    EXPECT_NE(second.err.find("does not answer"), std::string::npos) << second.err;
    // The request waited in the socket: the editor, going again, still opens the file.
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
}

TEST_F(OneEditor, EditorsOfDifferentStoragesRunSideBySide) {
    auto first = editor({project("Alpha")});
    TempDir otherData;
    testing::ScopedEnv other("VELMO_DATA_DIR", otherData.path().string());
    ChildProcess second(VELMO_BIN, {project("Beta")});
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
    EXPECT_TRUE(second.running());
    EXPECT_TRUE(first->running());
}

}  // namespace
}  // namespace velmo
