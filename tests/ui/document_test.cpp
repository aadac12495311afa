// The editing object's own flows: export refused before any dialog, extensions added, the
// recent files, a write that hangs, and the keys that reach commands by where the focus is.

#include "editor_fixture.hpp"

#include "project/document.hpp"
#include "project/recent_files.hpp"
#include "ui/button.hpp"
#include "ui/display_text.hpp"
#include "ui/project_menu.hpp"
#include "ui/slider_control.hpp"
#include "ui/write_status.hpp"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <condition_variable>
#include <mutex>

namespace velmo::testing {
namespace {

// Builds a page with this id on the "dots" template through the shared page helper. The name lists
// checked below equal the ids, so these tests rely on that helper using the id as the page's name.
Page named(const std::string& id) {
    return page(id, "dots");
}

// Adds only names(), so a whole page order can be checked in one EXPECT_EQ.
class Document : public EditorTest {
  protected:
    // The store's page names in page order, read fresh on each call, so it reflects every command
    // run before it.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Page& p : store->pages())
            out.push_back(p.name());
        return out;
    }
};

// The first project has a grid page with a spacing of 1e-6, which cannot be drawn. The export must
// fail after the printing choices are accepted but before the save dialog asks for a path. The
// second half checks that a chosen path with no extension gets ".pdf" added.
TEST_F(Document, ExportRefusesATooDensePageBeforeAnyDialogAndAddsTheExtension) {
    store->loadProject(
        {"dense", {page("a", "grid", {{"params", {{"spacing", 1e-6}, {"snap", 0}}}})}});
    settle();  // the sheet says it cannot be shown
    trigger("export");
    // Export asks for the printing choices before the save dialog, so they are accepted even
    // though the export is refused afterwards.
    acceptPrintChoices();
    settle();
    // No dialog was recorded, so the refusal came before the host was asked for a path.
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Failure);
    // Only the prefix is fixed; the text after "page 1: " is whatever reason the page gives.
    EXPECT_TRUE(view->toastMessage().startsWith("Could not export the PDF: page 1: "))
        << view->toastMessage().toStdString();

    store->loadProject({"Trip", {named("A"), named("B")}});
    // The answer has no extension, so the document must add ".pdf" before writing.
    host.chosen = dir / "noext";
    trigger("export");
    acceptPrintChoices();
    settle();
    ASSERT_EQ(host.dialogs.size(), 1u);
    // The suggested name is built from the project name "Trip".
    EXPECT_EQ(host.dialogs[0].defaultPath, "Trip.pdf");
    EXPECT_EQ(view->toastMessage(), "PDF saved \u00B7 2 pages");
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Success);
    // The bare path must not exist and the ".pdf" path must start with the PDF header, which
    // proves the extension was added before the write.
    EXPECT_FALSE(std::filesystem::exists(dir / "noext"));
    EXPECT_EQ(readFile(dir / "noext.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(store->filename(), "Trip") << "an export never renames the project";
}

// Opening a, b, then a again moves a back to the front without a second entry, so the list is {a,
// b}, newest first.
TEST_F(Document, OpenedAndSavedFilesAreRememberedAndAGoneOneIsDropped) {
    const std::string a = dir / "a.vlmo";
    const std::string b = dir / "b.vlmo";
    writeFile(a, projectToJson("A", {named("A")}));
    writeFile(b, projectToJson("B", {named("B")}));
    document->openFile(a);
    settle();
    document->openFile(b);
    settle();
    document->openFile(a);
    settle();
    EXPECT_EQ(document->recentFiles(), (std::vector<std::string>{a, b}));
    // Kept in storage for the next start.
    KvStore check(dir / "storage.db");
    // A second store opened on the same file reads the list back, which proves it was written to
    // storage and not only kept in memory.
    EXPECT_EQ(readRecentFiles(check), (std::vector<std::string>{a, b}));
    // The menu shows one action per entry in list order, labelled by the file's base name, so
    // index 1 is b.
    QMenu* recent = editor->actions().recentMenu();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[1]->text(), "b.vlmo");

    // A file that is gone is taken off the list, and the person is told.
    std::filesystem::remove(b);
    // b was deleted after it was listed, so this open fails.
    recent->actions()[1]->trigger();
    settle();
    EXPECT_EQ(document->recentFiles(), (std::vector<std::string>{a}));
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Failure);
    EXPECT_TRUE(view->toastMessage().contains("b.vlmo")) << view->toastMessage().toStdString();
    // The failed open leaves the current project, a, in place.
    EXPECT_EQ(store->filename(), "a");

    // The list holds ten at most, newest first.
    for (int i = 0; i < 12; ++i) {
        // Twelve new files push two older entries out. n11 is opened last, so it ends up first.
        const std::string f = dir / ("n" + std::to_string(i) + ".vlmo");
        writeFile(f, projectToJson("n", {named("A")}));
        document->openFile(f);
        settle();
    }
    // The list is capped at the document's constant, whatever was opened before.
    ASSERT_EQ(document->recentFiles().size(), ui::EditorDocument::kRecentFiles);
    EXPECT_EQ(document->recentFiles().front(), dir / "n11.vlmo");
}

// A host whose writes wait until the test lets them go, as a pipe without a reader does.
struct HangingHost : FakeHost {
    // Guards open.
    std::mutex mutex;
    // Signalled by release() to wake every blocked write.
    std::condition_variable released;
    // Stays false until release(), so every write blocks until then.
    bool open = false;
    // Blocks the calling thread until release(), then writes through FakeHost, which writes the
    // file for real. The test releases only after the document is destroyed, so the write finishes
    // with no document left.
    std::optional<std::string> write_file_bytes(const std::string& path,
                                                const std::string& contents) override {
        std::unique_lock lock(mutex);
        // The predicate form returns at once if release() already ran, and it waits again after a
        // spurious wake-up.
        released.wait(lock, [this] { return open; });
        // Unlocks before writing, so the write does not hold the lock while it runs.
        lock.unlock();
        return FakeHost::write_file_bytes(path, contents);
    }
    // Sets the flag under the lock before notifying, so a write that checks the flag just then
    // cannot miss the release.
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }
};

// Builds its own document and view so that it can use HangingHost and destroy both before the
// write is released. The fixture would keep them alive until TearDown, which waits for background
// work.
TEST(DocumentWrites, AWriteThatHangsShowsAndCanBeLeftWithoutHoldingTheWindow) {
    TempDir dir;
    // Points the data folder at the temporary directory for as long as env lives.
    ScopedEnv env{"VELMO_DATA_DIR", dir.path().string()};
    KvStore storage(dir / "storage.db");
    UserTemplateLibrary library(storage);
    HangingHost host;
    host.chosen = dir / "fifo.vlmo";
    {
        // Only the host and the template library are given. The other services are left
        // default-constructed.
        ui::EditorDocument document(startupProject(std::nullopt), {host, {}, {}, library, {}});
        ui::EditorView view(document);
        view.show();
        auto* status = testing::find<ui::WriteStatus>(&view, "write-status");
        ASSERT_TRUE(status);
        QString said;
        // Keeps the text of the latest notice, so the message shown after cancelling can be
        // checked.
        QObject::connect(&document, &ui::EditorDocument::notice,
                         [&](ui::NoticeKind, const QString& m) { said = m; });

        document.save();  // returns at once: the write waits on its own thread
        // save() has returned but the write is still blocked, so the document reports it is
        // writing.
        EXPECT_TRUE(document.writing());
        // Right after save() the status is still hidden. It appears only once the write has lasted
        // a while, and qWaitFor allows up to 10 s for that.
        EXPECT_FALSE(status->isVisible()) << "a short write shows nothing";
        EXPECT_TRUE(QTest::qWaitFor([&] { return status->isVisible(); }, 10000));
        EXPECT_EQ(status->text(), QString::fromUtf8("Saving fifo.vlmo\u2026"));

        // Cancelling stops the document waiting; the blocked thread stays blocked until release().
        QTest::mouseClick(status->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(document.writing());
        EXPECT_FALSE(status->isVisible());
        EXPECT_TRUE(said.startsWith("Stopped waiting for fifo.vlmo")) << said.toStdString();
        // The write was abandoned, so no path is recorded and the project keeps its start-up name.
        EXPECT_FALSE(document.path()) << "a save nobody waits for gives no file";
        EXPECT_EQ(document.store().filename(), "my-project");
        // The window went on working all the while.
        EXPECT_TRUE(document.duplicatePage());
    }
    // The document is gone; the write ends later and reaches nobody.
    host.release();
    // Gives the released write time to finish, and lets any result it queued be delivered while no
    // document exists.
    QTest::qWait(100);
    QCoreApplication::processEvents();
}

// Down then Delete is sent wherever the focus is. On the page list or the page, Down moves the
// selection from B to C and Delete removes C, leaving {A, B}. On a slider or in the open project
// menu both keys are used there, so the pages and the selection (index 1) stay as they were.
TEST_F(Document, KeysReachCommandsByWhereTheFocusIs) {
    store->loadProject({"p", {named("A"), named("B"), named("C")}});
    store->select("B");
    settle();
    struct Case {
        const char* where;
        std::function<QWidget*()> focus;
        bool pageKeys;  // Delete and the arrows act on pages
    };
    const Case cases[] = {
        {"the page list", [&] { return static_cast<QWidget*>(view->pageList()); }, true},
        {"the page", [&] { return static_cast<QWidget*>(view->canvas()); }, true},
        {"a slider",
         [&]() -> QWidget* {
             // The first shown slider whose input is enabled. If there is none, it returns
             // nullptr, which the ASSERT below reports with the case's name.
             for (auto* s : findShown<ui::SliderControl>("control"))
                 if (s->input()->isEnabled()) return s->input();
             return nullptr;
         },
         false},
        {"the project menu",
         [&] {
             auto* menu = view->findChild<ui::ProjectMenu*>();
             // Opening the menu moves the focus into it, so the focus widget is the target.
             menu->setOpen(true);
             return QApplication::focusWidget();
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from the same three pages, so deletions and duplications from the
        // previous case do not carry over.
        store->loadProject({"p", {named("A"), named("B"), named("C")}});
        store->select("B");
        settle();
        QWidget* target = c.focus();
        ASSERT_TRUE(target) << c.where;
        // The keys are then sent to QApplication::focusWidget(), not to target, since setFocus may
        // hand the focus to a child.
        target->setFocus(Qt::OtherFocusReason);
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Delete})
            QTest::keyClick(QApplication::focusWidget(), k);
        const std::vector<std::string> unchanged{"A", "B", "C"};
        if (c.pageKeys) {
            EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"})) << c.where;
        } else {
            EXPECT_EQ(names(), unchanged) << c.where;
            EXPECT_EQ(store->selIdx(), 1) << c.where;
        }
        // Ctrl+D is the window's: it duplicates wherever the focus is.
        const std::size_t before = store->pages().size();
        // Sent to the focused widget, even one that takes Delete and the arrows itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(store->pages().size(), before + 1) << c.where;
        // Closes the menu, if it was opened, so the next case starts without it.
        if (auto* menu = view->findChild<ui::ProjectMenu*>()) menu->setOpen(false);
    }

    // In a text field Delete and the arrows are the field's.
    store->loadProject({"p", {named("A"), named("B"), named("C")}});
    store->select("B");
    // Opens the new-project form, whose name field starts as "My project". With the cursor at 0,
    // Delete removes the "M", giving "y project", and Down stays in the field.
    trigger("new");
    auto* field = view->findChild<QLineEdit*>("np-name");
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), "y project");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
}

// Each case gives an input, a maximum length and the exact result. U+2068/U+2069 are the bidi
// isolate marks and U+202E/U+202C the override and pop marks.
TEST(DisplayText, TextFromFilesIsShownWithoutControlsIsolatedAndBounded) {
    const QChar fsi(0x2068), pdi(0x2069), rlo(0x202E), pdf(0x202C);
    struct Case {
        const char* name;
        QString in;
        int max;
        QString out;
    };
    const Case cases[] = {
        {"plain text as it is", "Trip notes", 60, "Trip notes"},
        {"line breaks and tabs become spaces", "a\nb\tc", 60, "a b c"},
        {"other controls are marked", QString("a") + QChar(0x1B) + QChar(0x85) + "b", 60,
         QString("a") + QChar(0xFFFD) + QChar(0xFFFD) + "b"},
        {"an override is closed and the text isolated", QString(rlo) + "abc", 60,
         QString(fsi) + rlo + "abc" + pdf + pdi},
        {"a stray closer is dropped", QString("ab") + pdf + "c", 60, "abc"},
        {"right-to-left letters are isolated", QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"), 60,
         QString(fsi) + QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD") + pdi},
        {"a long name ends in an ellipsis", QString(100, 'L'), 10, QString(9, 'L') + QChar(0x2026)},
    };
    // The case name is printed on failure, so a failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(ui::displayText(c.in, c.max), c.out) << c.name;
    // Megabytes cost what the shown part does, and never split a character.
    const QString huge = QString(2'000'000, 'L');
    // Two million characters come back cut to kShortText.
    EXPECT_EQ(ui::displayText(huge, ui::kShortText).size(), ui::kShortText);
    // In UTF-16 the emoji takes units 8 and 9. Keeping nine units plus an ellipsis would end on
    // half of it, so the result is 8 'a's and the ellipsis, only nine units long.
    const QString emoji = QString(8, 'a') + QString::fromUtf8("\U0001F600") + "tail";
    EXPECT_EQ(ui::displayText(emoji, 10), QString(8, 'a') + QChar(0x2026));
}

// A success toast and a failure toast are told apart by their kind and by the "failure" style
// class.
TEST_F(Document, AFailureToastHasItsOwnLookAndALongOneWrapsInsideTheWindow) {
    view->notify("Page added");
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Success);
    EXPECT_FALSE(ui::hasClass(&view->toast(), "failure"));
    // The reason is about 780 characters long, too long for one line, so it must wrap.
    const QString longReason =
        "Your work is not being kept: " + QString("cannot write the storage ").repeated(30);
    view->warn(longReason);
    const ui::Toast& toast = view->toast();
    EXPECT_EQ(toast.kind(), ui::Toast::Kind::Failure);
    EXPECT_TRUE(ui::hasClass(&toast, "failure"));
    // It wraps onto more than one line but no more than kMaxLines, and the last line ends in an
    // ellipsis when the text does not fit.
    EXPECT_GT(toast.lines().size(), 1);
    EXPECT_LE(toast.lines().size(), ui::Toast::kMaxLines);
    EXPECT_TRUE(toast.lines().back().endsWith(QChar(0x2026)));
    // The toast's rectangle is shrunk by 40 px on every side before the window must contain it.
    EXPECT_TRUE(view->rect().contains(toast.geometry().adjusted(40, 40, -40, -40)))
        << "the pill stays inside the window";
    // A failure stays longer than a confirmation.
    QTest::qWait(2600);
    // After 2600 ms the failure is still shown, longer than the 2200 ms a success toast stays.
    EXPECT_EQ(view->toastMessage(), longReason);
}

}  // namespace
}  // namespace velmo::testing
