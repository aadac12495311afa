/*
 * Tests the new-project dialog and the project menu by driving the editor as a user would, through
 * the editor fixture's clicks, keys and menu actions. NewProject's SetUp opens the dialog through
 * the "new" menu action and keeps its "np" widget and name field, which the tests then inspect or
 * type into. The card helper finds a shown card by its label. The tests cover the cards shown, the
 * dialog's height cap, creating a project from Blank or a preset, every way of closing the dialog,
 * and keyboard capture. ProjectMenuTest covers the menu's items and how it closes.
 */
#include "editor_fixture.hpp"

#include "engine/presets.hpp"
#include "ui/button.hpp"
#include "ui/new_project_dialog.hpp"
#include "ui/project_menu.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace velmo::testing {
namespace {

class NewProject : public EditorTest {
  protected:
    // The dialog must be open before "np" and "np-name" are looked up, since both are found among
    // its widgets; the ASSERTs end the test early if either is missing.
    void SetUp() override {
        EditorTest::SetUp();
        view->menuAction("new");
        ASSERT_TRUE(view->newProjectOpen());
        dialog = find("np");
        field = view->findChild<QLineEdit*>("np-name");
        ASSERT_TRUE(dialog && field);
    }
    // Returns the first shown "np-card" button whose text equals name exactly, or nullptr when no
    // card matches.
    QAbstractButton* card(const QString& name) const {
        for (auto* c : findShown<QAbstractButton>("np-card"))
            if (c->text() == name) return c;
        return nullptr;
    }
    QWidget* dialog = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(NewProject, ShowsBlankAndThePresetsInOrder) {
    EXPECT_EQ(field->text(), "My project");
    EXPECT_EQ(field->placeholderText(), "My project");
    EXPECT_TRUE(field->hasFocus());
    QStringList cards;
    for (auto* c : findShown<QAbstractButton>("np-card"))
        cards << c->text();
    // Blank comes first, then each catalogue preset by name, in catalogue order.
    QStringList expected{"Blank"};
    for (const Preset& p : presetCatalogue())
        expected << QString::fromStdString(p.name);
    EXPECT_EQ(cards, expected);
    EXPECT_TRUE(ui::hasClass(card("Blank"), "blank"));
    QStringList sections;
    for (auto* s : findShown<QLabel>("np-sect"))
        sections << s->text();
    EXPECT_EQ(sections, (QStringList{"Start", "Built-in templates"}));
}

TEST_F(NewProject, IsAsTallAsItsContentWithinFourFifthsOfTheWindowAndSaysEveryDescription) {
    // The cast relies on the "np" widget's parent being the NewProjectDialog, which reports the
    // content height.
    auto* np = static_cast<ui::NewProjectDialog*>(dialog->parentWidget());
    ASSERT_TRUE(np);
    const int content = np->contentHeight();
    struct Case {
        const char* name;
        QSize window;
        bool scrolls;
    };
    const Case cases[] = {
        {"room for all of it", {1280, 860}, false},
        {"a short window", {1280, 640}, true},
    };
    for (const Case& c : cases) {
        view->resize(c.window);
        QApplication::processEvents();
        // The cap is four fifths of the window height, so 860 gives 688 and 640 gives 512. The
        // dialog height is min(content, cap), and the cases require the content height to fall
        // between those two caps.
        const int cap = static_cast<int>(c.window.height() * 0.8);
        EXPECT_EQ(dialog->height(), std::min(content, cap)) << c.name;
        EXPECT_EQ(content > cap, c.scrolls) << c.name;
        // Every card in view unless it must scroll.
        QScrollArea* area = dialog->findChild<QScrollArea*>();
        ASSERT_TRUE(area);
        // A scroll bar maximum above zero means the area holds more than it shows; processEvents
        // above lets the resize lay out first.
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls) << c.name;
    }
    // A description cut on its card is whole in its tooltip.
    for (const Preset& p : presetCatalogue())
        EXPECT_EQ(card(QString::fromStdString(p.name))->toolTip(),
                  QString::fromStdString(p.description))
            << p.id;
}

TEST_F(NewProject, StartsBlankOrFromAPresetUnderTheTypedName) {
    struct Case {
        const char* name;
        QString typed;
        QString cardName;
        std::string projectName;
        std::size_t pages;
        QString toast;
    };
    const Preset& manga = *findPreset("manga");
    // With the name field cleared, Blank falls back to "My project" and a preset to its own name.
    // A typed name is trimmed, so "  Trip  " becomes "Trip".
    const Case cases[] = {
        {"blank, name cleared", "", "Blank", "My project", 1, "New project"},
        {"blank, spaces round the name", "  Trip  ", "Blank", "Trip", 1, "New project"},
        {"preset, name cleared", "", QString::fromStdString(manga.name), manga.name,
         manga.pages.size(), QString::fromStdString("New \u00B7 " + manga.name)},
        {"preset, a name", "Sketches", QString::fromStdString(manga.name), "Sketches",
         manga.pages.size(), QString::fromStdString("New \u00B7 " + manga.name)},
    };
    for (const Case& c : cases) {
        // A card click closes the dialog, so every case after the first reopens it. The first case
        // uses the one SetUp opened.
        if (!view->newProjectOpen()) view->menuAction("new");
        auto* f = view->findChild<QLineEdit*>("np-name");
        EXPECT_EQ(f->text(), "My project") << c.name;  // every showing starts afresh
        f->setText(c.typed);
        click(card(c.cardName));
        EXPECT_FALSE(view->newProjectOpen()) << c.name;
        EXPECT_EQ(store->filename(), c.projectName) << c.name;
        EXPECT_EQ(store->pages().size(), c.pages) << c.name;
        EXPECT_EQ(store->selIdx(), 0) << c.name;
        EXPECT_EQ(view->toastMessage(), c.toast) << c.name;
    }
}

TEST_F(NewProject, ClosesByTheBackdropCancelOrEscape) {
    const Project before = store->project();
    QLabel* heading = nullptr;
    // The heading is found by its text. Clicks on it and on a point 4 px above the dialog's bottom
    // edge both land inside the dialog and must leave it open.
    for (auto* l : dialog->findChildren<QLabel*>())
        if (l->text() == "New project") heading = l;
    click(heading);
    click(dialog, QPoint(dialog->width() / 2, dialog->height() - 4));
    EXPECT_TRUE(view->newProjectOpen());
    // Return in the name field neither creates a project nor closes the dialog.
    key(Qt::Key_Return);
    EXPECT_TRUE(view->newProjectOpen());
    key(Qt::Key_Escape);  // as "Cancel"
    EXPECT_FALSE(view->newProjectOpen());
    EXPECT_EQ(store->project(), before);

    view->menuAction("new");
    // Point (10, 10) of the backdrop lies outside the dialog, so this click closes it without
    // creating a project.
    click(find("modal-backdrop"), QPoint(10, 10));  // the dimmed area round the dialog
    EXPECT_FALSE(view->newProjectOpen());
    EXPECT_EQ(store->project(), before);

    view->menuAction("new");
    for (auto* b : findShown<ui::Button>("btn"))
        if (b->text() == "Cancel") click(b);
    EXPECT_FALSE(view->newProjectOpen());
    EXPECT_EQ(store->project(), before);
}

TEST_F(NewProject, HoldsTheKeyboardUntilItClosesAndGivesItBack) {
    const Project before = store->project();
    // Tab and Shift+Tab go round the dialog's own controls only.
    QSet<QWidget*> visited;
    // Every third press (i = 2, 5, 8, ...) carries Shift, so focus moves forward twice and back
    // once. Every widget it reaches must lie inside the dialog.
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab, i % 3 == 2 ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(dialog->isAncestorOf(focus)) << focus->metaObject()->className();
        visited << focus;
    }
    EXPECT_GE(visited.size(), 8);  // the field, the cards, Cancel
    // The window's commands and the page keys reach nothing behind it.
    for (auto k : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Down})
        QTest::keyClick(view.get(), k);
    QTest::keyClick(view.get(), Qt::Key_D, Qt::ControlModifier);
    // Ctrl+D must not duplicate a page: the action stays disabled while the dialog is open and is
    // enabled again after it closes.
    EXPECT_FALSE(action("duplicate")->isEnabled());
    EXPECT_EQ(store->project(), before);
    EXPECT_TRUE(view->newProjectOpen());

    key(Qt::Key_Escape);
    EXPECT_FALSE(view->newProjectOpen());
    // Closing hands the keyboard back to the page list.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(view->pageList()));
    EXPECT_TRUE(action("duplicate")->isEnabled());
}

class ProjectMenuTest : public EditorTest {};

TEST_F(ProjectMenuTest, OffersNewOpenSaveAndClosesOnAPressOutside) {
    auto* menu = view->findChild<ui::ProjectMenu*>();
    ASSERT_TRUE(menu);
    click(menu->button());
    ASSERT_TRUE(menu->isOpen());
    QStringList items;
    for (auto* i : findShown<QAbstractButton>("proj-item"))
        items << i->text() + " / " + i->accessibleDescription();
    EXPECT_EQ(items,
              (QStringList{"New / Blank project", QString::fromUtf8("Open\u2026 / Load a .vlmo"),
                           "Save / Download .vlmo"}));

    // A press elsewhere closes the menu and still does what it pressed.
    QWidget* templatesTab = nullptr;
    for (auto* t : findShown<QAbstractButton>("tab"))
        if (t->text() == "Templates") templatesTab = t;
    // One press on the Templates tab both closes the open menu and switches the tab.
    click(templatesTab);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(view->activeTab(), ui::EditorView::Tab::Templates);

    // The menu is closed before the file chooser opens.
    bool openWhenChoosing = true;
    // onChoose runs when the file chooser is asked to open and records whether the menu was open
    // then. The flag starts true, so the check also fails if the chooser never opens.
    onChoose = [&] { openWhenChoosing = menu->isOpen(); };
    click(menu->button());
    QAbstractButton* open = nullptr;
    for (auto* i : findShown<QAbstractButton>("proj-item"))
        if (i->text().startsWith("Open")) open = i;
    ASSERT_TRUE(open);
    click(open);
    EXPECT_FALSE(openWhenChoosing);
    EXPECT_FALSE(menu->isOpen());
}

}  // namespace
}  // namespace velmo::testing
