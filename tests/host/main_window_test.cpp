/*
 * Tests the main window that wraps the editor view. It covers the window's sizes, the menus with
 * their texts, shortcuts, tooltips and enabled states, and the appearance and language choices. It
 * also covers the title with its unsaved-changes mark, and how menu ids, shortcuts and Undo/Redo
 * reach either the editor or a focused text field. Window puts a shown MainWindow around the
 * fixture's view and waits for the editor's background work before destroying it. Speaking sets a
 * language, builds a window as at a start, checks its menu titles, a template card and a slider
 * readout, then speaks English again. Catalogue checks that every engine text is listed and has a
 * Spanish translation.
 */
#include "host/main_window.hpp"

#include "engine/presets.hpp"
#include "engine/template.hpp"
#include "project/history.hpp"
#include "project/kv_store.hpp"
#include "ui/editor_view.hpp"
#include "ui/engine_texts.hpp"
#include "ui/language.hpp"
#include "ui/slider_control.hpp"

#include "ui/editor_fixture.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QTranslator>

#include <set>

namespace velmo::testing {
namespace {

class Window : public EditorTest {
  protected:
    // Hands the fixture's view to the window, which owns it from here on.
    void SetUp() override {
        EditorTest::SetUp();
        window = std::make_unique<MainWindow>(view.release());
        window->show();
        // Waiting until the window is exposed lets the size and focus checks see it laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // Background work must end before the window, and with it the editor, is destroyed.
        editor->waitForBackgroundWork();
        window.reset();  // it owns the editor
    }
    std::unique_ptr<MainWindow> window;
};

// The window of a start makes its editor in place: once made, the editor is not styled
// again (restyling moves through every widget of it) while the window is set up around it.
using WindowStart = EditorTest;

TEST_F(WindowStart, MakesItsEditorInPlaceAndDoesNotStyleItAgain) {
    // Counts the StyleChange events that reach the view; returning false lets every event through.
    struct StyleChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::StyleChange) ++count;
            return false;
        }
    } changes;
    ui::EditorView* made = nullptr;
    // The window calls the factory with itself as parent, so the view is made inside the window
    // rather than moved into it afterwards.
    MainWindow window([&](QWidget* parent) {
        made = new ui::EditorView(*document, parent);
        made->installEventFilter(&changes);
        return made;
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(window.editor(), made);
    EXPECT_EQ(window.centralWidget(), made);
    // No style change reached the view while the window was set up around it.
    EXPECT_EQ(changes.count, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Once shown, the view has the window's default inner size.
    EXPECT_EQ(made->size(), MainWindow::kInnerSize);
    EXPECT_FALSE(window.menuBar()->actions().isEmpty());
    made->removeEventFilter(&changes);
    made->waitForBackgroundWork();
}

TEST_F(Window, HasTheMenusInOrderWithTheirTextsAndShortcuts) {
    // The view starts at the default inner size, and the window's minimum width follows the
    // smallest inner size.
    EXPECT_EQ(editor->size(), MainWindow::kInnerSize);
    EXPECT_EQ(window->minimumSize().width(), MainWindow::kMinimumInnerSize.width());
    struct Item {
        QString text;
        QKeySequence keys;
    };
    using K = QKeySequence;
    // Each menu title with its items in order. An empty text marks a separator, and empty keys
    // mark an item without a shortcut.
    const std::vector<std::pair<QString, std::vector<Item>>> expected = {
        {"Velmo &Studio", {{"Velmo Studio", {}}, {"", {}}, {"&Quit", K::Quit}}},
        {"&File",
         {{"&New project", K("Ctrl+N")},
          {QString::fromUtf8("&Open\u2026"), K("Ctrl+O")},
          {"Open &Recent", {}},
          {"", {}},
          {"&Save project", K("Ctrl+S")},
          {QString::fromUtf8("Save &As\u2026"), K("Ctrl+Shift+S")},
          {QString::fromUtf8("&Export PDF\u2026"), K("Ctrl+E")},
          {QString::fromUtf8("Export for &Device\u2026"), {}},
          {"", {}},
          {QString::fromUtf8("&Print\u2026"), K("Ctrl+P")},
          {QString::fromUtf8("Print Scale &Check\u2026"), {}}}},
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
          {"&Actual size", K("Ctrl+1")},
          {"", {}},
          {"A&ppearance", {}},
          {"&Language", {}}}},
    };
    const auto menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<int>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(menus[m]->text(), expected[m].first);
        const auto items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<int>(expected[m].second.size())) << m;
        for (int i = 0; i < items.size(); ++i) {
            const Item& want = expected[m].second[i];
            // A separator must appear exactly where the expected text is empty, so the two lists
            // line up item for item.
            EXPECT_EQ(items[i]->isSeparator(), want.text.isEmpty()) << m << " " << i;
            if (want.text.isEmpty()) continue;
            EXPECT_EQ(items[i]->text(), want.text);
            EXPECT_EQ(items[i]->shortcut(), want.keys) << want.text.toStdString();
            // A tooltip names the shortcut.
            if (!want.keys.isEmpty()) {
                // The tooltip shows the shortcut in the platform's own notation, as
                // QKeySequence::NativeText renders it.
                EXPECT_TRUE(items[i]->toolTip().contains(want.keys.toString(K::NativeText)))
                    << items[i]->toolTip().toStdString();
            }
        }
    }
    // View ▸ Appearance: one of four, checked; Light in a window made without a stored one.
    QStringList looks;
    for (const char* id :
         {"appearance-system", "appearance-light", "appearance-dark", "appearance-high-contrast"}) {
        // fileAction looks up any action by its id, not only those of the File menu.
        QAction* look = window->fileAction(id);
        ASSERT_TRUE(look) << id;
        EXPECT_TRUE(look->isCheckable()) << id;
        if (look->isChecked()) looks << id;
    }
    EXPECT_EQ(looks, QStringList{"appearance-light"});
    // What the start-up notebook allows: nothing to undo or redo yet, nothing recent, the
    // first page neither moves up nor has one before it.
    for (const char* id : {"undo", "redo", "move-up", "previous"})
        EXPECT_FALSE(window->fileAction(id)->isEnabled()) << id;
    EXPECT_FALSE(editor->actions().recentMenu()->isEnabled());
    for (const char* id :
         {"new", "open", "save", "save-as", "export", "print", "add-page", "duplicate", "delete",
          "move-down", "next", "zoom-in", "fit", "actual-size"})
        EXPECT_TRUE(window->fileAction(id)->isEnabled()) << id;
}

// The window in the language spoken: the menus, the engine's words and the numbers.
struct Spoken {
    // Menu bar titles in order; the first keeps the product name in both languages.
    QStringList menus;
    QString dots;     // the template picker's card for dots pages
    QString readout;  // a slider showing 0.35 mm
};
const Spoken kEnglish{{"Velmo &Studio", "&File", "&Edit", "&Page", "&View"}, "Dots", "0.35 mm"};
// Spanish differs in the titles, the card's text and the decimal comma of the readout.
const Spoken kSpanish{
    {"Velmo &Studio", "&Archivo", "&Editar", QString::fromUtf8("&P\u00E1gina"), "&Ver"},
    "Puntos",
    "0,35 mm"};

class Speaking : public EditorTest {
  protected:
    void TearDown() override {
        // The spoken language outlives a single window, so English is restored for the tests that
        // follow.
        ui::speak(ui::Language::English);
        EditorTest::TearDown();
    }
    // A window made now, as at a start, and what it says.
    void expectSpeaks(const Spoken& want, const std::string& what) {
        // The view is made first, so it speaks whatever language speak set last; the window takes
        // the raw pointer, and nothing here deletes it.
        auto* made = new ui::EditorView(*document);
        MainWindow window(made);
        QStringList menus;
        for (QAction* m : window.menuBar()->actions())
            menus << m->text();
        EXPECT_EQ(menus, want.menus) << what;
        QStringList cards;
        // Template cards are picked out of the view's buttons by their style class.
        for (auto* card : made->findChildren<QAbstractButton*>())
            if (ui::hasClass(card, "template-card")) cards << card->text();
        EXPECT_TRUE(cards.contains(want.dots)) << what << ": " << cards.join(", ").toStdString();
        EXPECT_EQ(ui::sliderReadout(0.35, "mm"), want.readout) << what;
        made->waitForBackgroundWork();
    }
};

TEST_F(Speaking, TheWindowSpeaksTheSystemsLanguageOrTheOneChosen) {
    struct Case {
        const char* name;
        ui::Language chosen;
        QStringList system;  // the system's languages, first preferred
        const Spoken& spoken;
    };
    // The first system language the editor has wins, and English is used when there is none: de-DE
    // is passed over for es-MX, and fr-FR falls back to English. A language chosen explicitly
    // overrides the system's.
    const Case cases[] = {
        {"a Spanish system", ui::Language::System, {"es-ES"}, kSpanish},
        {"an English system", ui::Language::System, {"en-GB"}, kEnglish},
        {"a system whose first language the editor lacks",
         ui::Language::System,
         {"de-DE", "es-MX"},
         kSpanish},
        {"a system in none of its languages", ui::Language::System, {"fr-FR"}, kEnglish},
        {"Spanish chosen on an English system", ui::Language::Spanish, {"en-US"}, kSpanish},
        {"English chosen on a Spanish system", ui::Language::English, {"es-ES"}, kEnglish},
    };
    for (const Case& c : cases) {
        // The test stops at the first case whose language cannot be applied.
        ASSERT_TRUE(ui::speak(ui::spokenLanguage(c.chosen, c.system))) << c.name;
        expectSpeaks(c.spoken, c.name);
    }
}

// Run once as the tests run (in English) and once more with LANG=es_ES.UTF-8 (the
// editor_speaks_lang test): the language comes from the environment, as at a start.
TEST_F(Speaking, TheSystemsLanguageComesFromLang) {
    // Only the prefix of LANG is checked, so es_ES.UTF-8 counts as Spanish.
    const bool spanish = qgetenv("LANG").startsWith("es");
    ASSERT_TRUE(
        ui::speak(ui::spokenLanguage(ui::Language::System, QLocale::system().uiLanguages())));
    expectSpeaks(spanish ? kSpanish : kEnglish, "LANG=" + qgetenv("LANG").toStdString());
    // The choice made in View > Language wins over it.
    ASSERT_TRUE(
        ui::speak(ui::spokenLanguage(ui::Language::English, QLocale::system().uiLanguages())));
    expectSpeaks(kEnglish, "English chosen");
}

TEST_F(Speaking, TheChoiceIsKeptForTheNextStart) {
    auto* made = new ui::EditorView(*document);
    MainWindow window(made);
    // The window starts with System checked, as nothing was chosen before.
    QAction* spanish = window.fileAction("language-es");
    ASSERT_TRUE(spanish);
    EXPECT_TRUE(window.fileAction("language-system")->isChecked());
    // Triggering stores "es" under the language key in the storage database of the fixture's
    // folder.
    spanish->trigger();
    settle();
    EXPECT_TRUE(spanish->isChecked());
    EXPECT_EQ(KvStore(dir / "storage.db").get(ui::kLanguageKey), "es");
    // The window made already stays as it is, and says when the change comes.
    EXPECT_EQ(made->toastMessage(), "The language changes when Velmo Studio starts again");
    EXPECT_EQ(window.menuBar()->actions().at(1)->text(), "&File");
    // Sets the choice back to System for the tests after this one.
    ui::setChosenLanguage(ui::Language::System);
    made->waitForBackgroundWork();
}

TEST(Catalogue, HoldsEveryTextOfTheEngineInSpanish) {
    QTranslator spanish;
    // The compiled Spanish catalogue is loaded from the Qt resources.
    ASSERT_TRUE(spanish.load(":/i18n/velmo_es.qm"));
    std::vector<std::string> texts;
    // Collects every text the engine shows: template labels, parameter labels, option captions,
    // and preset names and descriptions.
    for (const Template& t : templateRegistry()) {
        texts.push_back(t.label);
        for (const ParamSchema& p : t.paramSchema) {
            texts.push_back(p.label);
            for (const RadioOption& o : p.options)
                texts.push_back(o.caption);
        }
    }
    for (const Preset& p : presetCatalogue()) {
        texts.push_back(p.name);
        texts.push_back(p.description);
    }
    std::set<std::string> listed(ui::engineTexts().begin(), ui::engineTexts().end());
    for (const std::string& t : texts) {
        // Each text must be listed in engineTexts and translated under the velmo::engine context,
        // and a failure names the missing text.
        EXPECT_TRUE(listed.count(t)) << "not listed in ui/engine_texts.cpp: " << t;
        EXPECT_FALSE(spanish.translate("velmo::engine", t.c_str()).isEmpty())
            << "no Spanish for " << t;
    }
}

TEST_F(Window, TheTitleNamesTheFileAndShowsUnsavedChanges) {
    // [*] is where Qt places the modified mark; the title starts from the project's file name.
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("my-project.vlmo[*] \u2014 Velmo Studio"));
    EXPECT_FALSE(window->isWindowModified());
    // Any change to the document marks the window modified.
    editor->document().deletePage();
    EXPECT_TRUE(window->isWindowModified());
    // host.chosen is the path the save dialog answers with, so Save writes Trip.vlmo and the title
    // takes the new name.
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
    // Ctrl+E exports to the chosen notebook.pdf once the print choices are accepted, and the toast
    // reports the page count.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    acceptPrintChoices();
    settle();
    EXPECT_EQ(editor->toastMessage(), "PDF saved \u00B7 20 pages");
    // The window has the keyboard again once the choices are gone, as a window manager gives
    // it back.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Ctrl+N opens the New project panel, which is closed again before the next checks.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(editor->newProjectOpen());
    editor->closeNewProject();

    // Only the four ids reach the editor.
    host.dialogs.clear();
    // Ids must match exactly: "Save" and "save " differ in case or spacing, and about and quit do
    // not ask for a dialog. None of the four opens one, while the exact save action below opens
    // exactly one.
    for (const char* id : {"Save", "about", "quit", "save "})
        window->menuEvent(id);
    settle();
    EXPECT_TRUE(host.dialogs.empty());
    window->fileAction("save")->trigger();
    settle();
    EXPECT_EQ(host.dialogs.size(), 1u);
}

TEST_F(Window, TheEditMenuActsOnTheFocusedTextField) {
    // New project offers a name field filled with "My project".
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
    // Cut empties the field and keeps its text for pasting, so two pastes give it twice.
    action("cut");
    EXPECT_EQ(field->text(), "");
    action("paste");
    action("paste");
    EXPECT_EQ(field->text(), "My projectMy project");
    // Undo acts on the field's typing and removes only the last paste.
    action("undo");
    EXPECT_EQ(field->text(), "My project");
    const auto pages = store->pages();
    action("select-all");
    EXPECT_EQ(field->selectedText(), "My project");
    // Select All selects the field's text, not pages, so the project's pages stay as they were.
    EXPECT_EQ(store->pages(), pages);
}

TEST_F(Window, UndoAndRedoTakeBackTheProjectsStepsOrTheFieldsTyping) {
    // Finds a menu item by the id stored in its data, across all menus, or gives nullptr.
    const auto item = [&](const char* id) {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->data().toString() == id) return a;
        return static_cast<QAction*>(nullptr);
    };
    const ProjectState start = store->state();
    editor->document().deletePage();
    // The Undo item's text names the step it would take back.
    EXPECT_EQ(item("undo")->text(), "&Undo Delete page");
    EXPECT_TRUE(item("undo")->isEnabled());
    EXPECT_FALSE(item("redo")->isEnabled());

    // Clearing the toast first shows that undoing does not repeat the step's own message.
    editor->notify(QString());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(store->state(), start);
    EXPECT_EQ(editor->toastMessage(), "");  // the undone command's toast is not repeated
    EXPECT_EQ(item("redo")->text(), "&Redo Delete page");
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(store->pages().size(), start.pages.size() - 1);
    // Ctrl+Shift+Z also redoes, but the one redo is already used, so nothing changes.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(store->pages().size(), start.pages.size() - 1);  // nothing left to redo
    // Undo followed by a Ctrl+Shift+Z redo ends with the page deleted again.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(store->pages().size(), start.pages.size() - 1);

    // In a text field, Ctrl+Z edits the text only.
    editor->menuAction("new");
    auto* field = editor->findChild<QLineEdit*>("np-name");
    field->setFocus();
    QTest::keyClicks(field, " two");
    const ProjectState before = store->state();
    // With the field focused, Ctrl+Z removes " two" from the field and leaves the project alone;
    // the Undo item's text then carries no step name.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "My project");
    EXPECT_EQ(store->state(), before);
    EXPECT_EQ(item("undo")->text(), "&Undo");
}

}  // namespace
}  // namespace velmo::testing
