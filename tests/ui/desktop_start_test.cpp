// The editor's window as `velmo FILE` starts it, and what a later start asks of it.

#include "host/editor_start.hpp"
#include "host/main_window.hpp"
#include "host/single_instance.hpp"

#include "project/document.hpp"

#include "support/unprivileged.hpp"
#include "ui/editor_fixture.hpp"

#include <sys/stat.h>

#include <QFile>
#include <QThread>

#include <atomic>
#include <thread>

namespace velmo {
namespace {

using testing::TempDir;

const std::string kThreeFormats = VELMO_FIXTURES "/three-formats.vlmo";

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
    presentEditor(*window, dir / "missing.vlmo", nullptr);
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editor->toastMessage(), "No such file or directory (os error 2)");
    EXPECT_EQ(store().filename(), name);
    EXPECT_EQ(store().pages().size(), pages);
}

TEST_F(DesktopStart, LaterStartBringsTheWindowForwardWithItsFile) {
    TempDir runtime;
    const SingleInstance::Paths paths{
        runtime / "editor.lock", {}, QString::fromStdString(runtime / "velmo-test.socket"), {}};
    SingleInstance running(paths);
    ASSERT_EQ(running.start({}), SingleInstance::Outcome::Primary);
    presentEditor(*window, {}, &running);
    window->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());

    // The later start blocks on its answer, so it runs beside this thread's event loop.
    std::atomic<int> outcome = -1;
    std::thread later([&] {
        SingleInstance instance(paths);
        outcome = static_cast<int>(instance.start(kThreeFormats));
    });
    const bool answered = QTest::qWaitFor([&] { return outcome >= 0; }, 10000);
    later.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(outcome, static_cast<int>(SingleInstance::Outcome::HandedOver));
    // The editor acts on the later start's last word, which it reads a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store().filename() == "three-formats"; }, 10000));
    settle();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(editor->toastMessage(), "Loaded: three-formats");
    EXPECT_EQ(store().filename(), "three-formats");
}

// A running editor and later starts in this process: the editor's socket is served by this
// thread's event loop, which a test holds up to play an editor that is stopped or busy.
class Handover : public ::testing::Test {
  protected:
    SingleInstance::Paths paths() const {
        return {runtime / "editor.lock", {}, QString::fromStdString(runtime / "velmo.socket"), {}};
    }
    // A later start on a thread of its own, so that this thread can serve it or not.
    struct Later {
        std::atomic<int> outcome = -1;
        QString message;
        std::unique_ptr<QThread> thread;
        void join() { thread->wait(); }
        ~Later() {
            if (thread) thread->wait();
        }
    };
    void startLater(Later& later, const std::string& file) {
        later.thread.reset(QThread::create([this, &later, file] {
            SingleInstance instance(paths());
            const auto outcome = instance.start(file);
            later.message = instance.message();
            later.outcome = static_cast<int>(outcome);
        }));
        later.thread->start();
    }

    TempDir runtime;
};

TEST_F(Handover, ARequestWhoseStartGaveUpIsNeverActedOn) {
    SingleInstance running(paths());
    ASSERT_EQ(running.start({}), SingleInstance::Outcome::Primary);
    std::vector<QByteArray> opened;
    QObject::connect(&running, &SingleInstance::activationRequested,
                     [&](const QByteArray& file) { opened.push_back(file); });

    // The editor is stopped: nothing serves its socket while the later start waits.
    Later stale;
    startLater(stale, "/stale.vlmo");
    stale.join();
    EXPECT_EQ(stale.outcome, static_cast<int>(SingleInstance::Outcome::NoAnswer));
    EXPECT_TRUE(stale.message.contains("does not answer")) << stale.message.toStdString();

    // Going again, it reads the request that waited, and must drop it; the next one it takes.
    Later fresh;
    startLater(fresh, "/fresh.vlmo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 10000));
    fresh.join();
    QTest::qWait(100);
    EXPECT_EQ(fresh.outcome, static_cast<int>(SingleInstance::Outcome::HandedOver));
    EXPECT_EQ(opened, std::vector<QByteArray>{"/fresh.vlmo"});
}

TEST_F(Handover, APathThatIsNotUtf8ArrivesAsItsBytes) {
    SingleInstance running(paths());
    ASSERT_EQ(running.start({}), SingleInstance::Outcome::Primary);
    QByteArray opened;
    QObject::connect(&running, &SingleInstance::activationRequested,
                     [&](const QByteArray& file) { opened = file; });
    Later later;
    startLater(later, "/tmp/caf\xE9 \xFF.vlmo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QByteArray("/tmp/caf\xE9 \xFF.vlmo"));
}

TEST_F(Handover, ALaterStartWaitsForAnEditorThatIsQuittingThenTakesOver) {
    auto quitting = std::make_unique<SingleInstance>(paths());
    ASSERT_EQ(quitting->start({}), SingleInstance::Outcome::Primary);
    // It still writes what it holds, for longer than a later start waits for an answer.
    quitting->retire(std::chrono::system_clock::now() + std::chrono::seconds(30));
    Later later;
    startLater(later, "/mine.vlmo");
    QTest::qWait(SingleInstance::kAnswerMs + 500);
    EXPECT_EQ(later.outcome, -1);  // still waiting, not failed
    quitting.reset();              // done: it lets go of the storage
    later.join();
    EXPECT_EQ(later.outcome, static_cast<int>(SingleInstance::Outcome::Primary))
        << later.message.toStdString();
}

TEST_F(Handover, TheSocketIsMadeAgainWhenItGoes) {
    SingleInstance running(paths());
    ASSERT_EQ(running.start({}), SingleInstance::Outcome::Primary);
    QByteArray opened;
    QObject::connect(&running, &SingleInstance::activationRequested,
                     [&](const QByteArray& file) { opened = file; });
    ASSERT_TRUE(QFile::remove(paths().socket));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(paths().socket); }, 10000));
    Later later;
    startLater(later, "/again.vlmo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QByteArray("/again.vlmo"));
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
