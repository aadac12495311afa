#include "host/main_window.hpp"

#include "project/history.hpp"
#include "ui/editor_view.hpp"

#include "ui/editor_fixture.hpp"

#include <QLineEdit>
#include <QMenuBar>

namespace velmo::testing {
namespace {

class Window : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        window = std::make_unique<MainWindow>(view.release());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        editor->waitForBackgroundWork();
        window.reset();  // it owns the editor
    }
    std::unique_ptr<MainWindow> window;
};

TEST_F(Window, HasTheMenusInOrderWithTheirTextsAndShortcuts) {
    EXPECT_EQ(editor->size(), MainWindow::kInnerSize);
    EXPECT_EQ(window->minimumSize().width(), MainWindow::kMinimumInnerSize.width());
    struct Item {
        QString text;
        QKeySequence keys;
    };
    using K = QKeySequence;
    const std::vector<std::pair<QString, std::vector<Item>>> expected = {
        {"Velmo &Studio", {{"Velmo Studio", {}}, {"", {}}, {"&Quit", K::Quit}}},
        {"&File",
         {{"&New project", K("Ctrl+N")},
          {QString::fromUtf8("&Open\u2026"), K("Ctrl+O")},
          {"Open &Recent", {}},
          {"", {}},
          {"&Save project", K("Ctrl+S")},
          {QString::fromUtf8("Save &As\u2026"), K("Ctrl+Shift+S")},
          {QString::fromUtf8("&Export PDF\u2026"), K("Ctrl+E")}}},
        {"&Edit",
         {{"&Undo", K::Undo},
          {"&Redo", K::Redo},
          {"", {}},
          {"Cu&t", K::Cut},
          {"&Copy", K::Copy},
          {"&Paste", K::Paste},
          {"Select &All", K::SelectAll}}},
        {"&Page",
         {{"&Add page", K("Ctrl+Shift+N")},
          {QString::fromUtf8("Add pa&ges\u2026"), {}},
          {"&Duplicate", K("Ctrl+D")},
          {"De&lete", K(Qt::Key_Delete)},
          {"", {}},
          {"Move &up", K("Ctrl+Shift+Up")},
          {"Move do&wn", K("Ctrl+Shift+Down")},
          {"", {}},
          {"&Previous page", K(Qt::Key_Up)},
          {"&Next page", K(Qt::Key_Down)}}},
        {"&View",
         {{"Zoom &in", K("Ctrl++")},
          {"Zoom &out", K("Ctrl+-")},
          {"&Fit", K("Ctrl+0")},
          {"&Actual size", K("Ctrl+1")}}},
    };
    const auto menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<int>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(menus[m]->text(), expected[m].first);
        const auto items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<int>(expected[m].second.size())) << m;
        for (int i = 0; i < items.size(); ++i) {
            const Item& want = expected[m].second[i];
            EXPECT_EQ(items[i]->isSeparator(), want.text.isEmpty()) << m << " " << i;
            if (want.text.isEmpty()) continue;
            EXPECT_EQ(items[i]->text(), want.text);
            EXPECT_EQ(items[i]->shortcut(), want.keys) << want.text.toStdString();
            // A tooltip names the shortcut.
            if (!want.keys.isEmpty()) {
                EXPECT_TRUE(items[i]->toolTip().contains(want.keys.toString(K::NativeText)))
                    << items[i]->toolTip().toStdString();
            }
        }
    }
    // What the start-up notebook allows: nothing to undo or redo yet, nothing recent, the
    // first page neither moves up nor has one before it.
    for (const char* id : {"undo", "redo", "move-up", "previous"})
        EXPECT_FALSE(window->fileAction(id)->isEnabled()) << id;
    EXPECT_FALSE(editor->actions().recentMenu()->isEnabled());
    for (const char* id : {"new", "open", "save", "save-as", "export", "add-page", "duplicate",
                           "delete", "move-down", "next", "zoom-in", "fit", "actual-size"})
        EXPECT_TRUE(window->fileAction(id)->isEnabled()) << id;
}

TEST_F(Window, TheTitleNamesTheFileAndShowsUnsavedChanges) {
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("my-project.vlmo[*] \u2014 Velmo Studio"));
    EXPECT_FALSE(window->isWindowModified());
    editor->document().deletePage();
    EXPECT_TRUE(window->isWindowModified());
    host.chosen = dir / "Trip.vlmo";
    window->fileAction("save")->trigger();
    settle();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Trip.vlmo[*] \u2014 Velmo Studio"));
    EXPECT_FALSE(window->isWindowModified());
    // Undoing the edit that was saved makes the project differ from its file again.
    window->fileAction("undo")->trigger();
    EXPECT_TRUE(window->isWindowModified());
    window->fileAction("redo")->trigger();
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(Window, FileShortcutsReachTheEditorByTheirIds) {
    host.chosen = dir / "notebook.pdf";
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    settle();
    EXPECT_EQ(editor->toastMessage(), "PDF saved \u00B7 20 pages");
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(editor->newProjectOpen());
    editor->closeNewProject();

    // Only the four ids reach the editor.
    host.dialogs.clear();
    for (const char* id : {"Save", "about", "quit", "save "})
        window->menuEvent(id);
    settle();
    EXPECT_TRUE(host.dialogs.empty());
    window->fileAction("save")->trigger();
    settle();
    EXPECT_EQ(host.dialogs.size(), 1u);
}

TEST_F(Window, TheEditMenuActsOnTheFocusedTextField) {
    editor->menuAction("new");
    auto* field = editor->findChild<QLineEdit*>("np-name");
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    const auto action = [&](const char* id) {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->data().toString() == id) a->trigger();
    };
    action("cut");
    EXPECT_EQ(field->text(), "");
    action("paste");
    action("paste");
    EXPECT_EQ(field->text(), "My projectMy project");
    action("undo");
    EXPECT_EQ(field->text(), "My project");
    const auto pages = store->pages();
    action("select-all");
    EXPECT_EQ(field->selectedText(), "My project");
    EXPECT_EQ(store->pages(), pages);
}

TEST_F(Window, UndoAndRedoTakeBackTheProjectsStepsOrTheFieldsTyping) {
    const auto item = [&](const char* id) {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->data().toString() == id) return a;
        return static_cast<QAction*>(nullptr);
    };
    const ProjectState start = store->state();
    editor->document().deletePage();
    EXPECT_EQ(item("undo")->text(), "&Undo Delete page");
    EXPECT_TRUE(item("undo")->isEnabled());
    EXPECT_FALSE(item("redo")->isEnabled());

    editor->notify(QString());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(store->state(), start);
    EXPECT_EQ(editor->toastMessage(), "");  // the undone command's toast is not repeated
    EXPECT_EQ(item("redo")->text(), "&Redo Delete page");
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(store->pages().size(), start.pages.size() - 1);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(store->pages().size(), start.pages.size() - 1);  // nothing left to redo
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(store->pages().size(), start.pages.size() - 1);

    // In a text field, Ctrl+Z edits the text only.
    editor->menuAction("new");
    auto* field = editor->findChild<QLineEdit*>("np-name");
    field->setFocus();
    QTest::keyClicks(field, " two");
    const ProjectState before = store->state();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "My project");
    EXPECT_EQ(store->state(), before);
    EXPECT_EQ(item("undo")->text(), "&Undo");
}

}  // namespace
}  // namespace velmo::testing
