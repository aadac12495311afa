// The editor's window as `velmo FILE` starts it, and what a later start asks of it.

#include "host/editor_start.hpp"
#include "host/main_window.hpp"
#include "host/single_instance.hpp"

#include "project/document.hpp"

#include "support/unprivileged.hpp"
#include "ui/editor_fixture.hpp"

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace velmo {
namespace {

using testing::TempDir;

const QString kThreeFormats = VELMO_FIXTURES "/three-formats.vlmo";

class DesktopStart : public ::testing::Test {
  protected:
    void SetUp() override {
        storage = std::make_unique<KvStore>(dir / "storage.db");
        library = std::make_unique<UserTemplateLibrary>(*storage);
        const std::string path = dir / "storage.db";
        document = std::make_unique<ui::EditorDocument>(
            startupProject(std::nullopt),
            ui::DocumentServices{
                host, [] { return std::nullopt; }, [path] { return KvStore(path); }, *library, {}});
        editor = new ui::EditorView(*document);
        window = std::make_unique<MainWindow>(editor);
    }
    void TearDown() override {
        editor->waitForBackgroundWork();
        window.reset();
        document.reset();
    }
    const ProjectStore& store() const { return document->store(); }
    void settle() {
        editor->waitForBackgroundWork();
        QApplication::processEvents();
    }

    TempDir dir;
    testing::ScopedEnv env{"VELMO_DATA_DIR", dir.path().string()};
    std::unique_ptr<KvStore> storage;
    std::unique_ptr<UserTemplateLibrary> library;
    std::unique_ptr<ui::EditorDocument> document;
    testing::FakeHost host;
    ui::EditorView* editor = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(DesktopStart, FileGivenAtStartIsLoadedAsOpenLoadsIt) {
    presentEditor(*window, kThreeFormats, nullptr);
    settle();
    EXPECT_TRUE(window->isVisible());
    // The project goes by the file's name.
    EXPECT_EQ(editor->toastMessage(), "Loaded: three-formats");
    EXPECT_EQ(store().filename(), "three-formats");
    EXPECT_EQ(store().pages().size(), 3u);
}

TEST_F(DesktopStart, UnreadableFileKeepsTheProjectAndShowsWhy) {
    const auto pages = store().pages().size();
    const std::string name = store().filename();
    presentEditor(*window, QString::fromStdString(dir / "missing.vlmo"), nullptr);
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editor->toastMessage(), "No such file or directory (os error 2)");
    EXPECT_EQ(store().filename(), name);
    EXPECT_EQ(store().pages().size(), pages);
}

TEST_F(DesktopStart, LaterStartBringsTheWindowForwardWithItsFile) {
    TempDir runtime;
    const QString socket = QString::fromStdString(runtime / "velmo-test.socket");
    SingleInstance running(socket);
    ASSERT_EQ(running.start({}), SingleInstance::Outcome::Primary);
    presentEditor(*window, {}, &running);
    window->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());

    // The later start blocks on its answer, so it runs beside this thread's event loop.
    std::atomic<int> outcome = -1;
    std::thread later([&] {
        SingleInstance instance(socket);
        outcome = static_cast<int>(instance.start(kThreeFormats));
    });
    const bool answered = QTest::qWaitFor([&] { return outcome >= 0; }, 10000);
    later.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(outcome, static_cast<int>(SingleInstance::Outcome::HandedOver));
    settle();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(editor->toastMessage(), "Loaded: three-formats");
    EXPECT_EQ(store().filename(), "three-formats");
}

TEST(ReadOnlyStorage, TheKeptProjectOpensAndTheWorkIsSaidNotToBeKept) {
    TempDir dir;
    const std::string data = dir / "data";
    std::filesystem::create_directory(data);
    {
        KvStore kept(data + "/storage.db");
        ASSERT_TRUE(writeAutosave(kept, "Kept", {Page{{{"id", "a"}, {"templateId", "grid"}}}}));
    }
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(data.c_str(), 0555);
    testing::ScopedEnv env("VELMO_DATA_DIR", data);
    const auto seen = testing::asUnprivileged([] {
        EditorStorage opened = openEditorStorage();
        std::string text = opened.readOnly.toStdString();
        const AutosaveRead read = readAutosaveAtStartup(opened.store);
        text += "|" + (read.project ? read.project->filename : std::string("none"));
        ProjectStore store(startupProject(read.project));
        BackgroundAutosave autosave(store, [] { return KvStore::openDefault(); }, {});
        autosave.flush();
        text += "|" + autosave.state().reason;
        // Quitting does not wait out its deadline for a folder that cannot be written.
        const KeepState atQuit =
            autosave.flush(BackgroundAutosave::Clock::now() + std::chrono::hours(1));
        text += atQuit.kept ? "|kept" : "|not kept";
        return text;
    });
    if (!seen) GTEST_SKIP() << "cannot run as an unprivileged user here";
    const std::string why = "cannot write the storage: its folder " + data + " is read-only";
    EXPECT_EQ(*seen, "Changes will not be kept: " + why + "|Kept|" + why + "|not kept");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"storage.db"});
    ::chmod(data.c_str(), 0755);
}

}  // namespace
}  // namespace velmo
