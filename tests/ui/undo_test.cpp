// Undo and redo through the window's Edit menu for every kind of step a person makes with
// the editor's widgets, continuous input as one step, and what an undo leaves behind: the
// autosave, the toast, the name a save gave.

#include "editor_fixture.hpp"

#include "host/main_window.hpp"
#include "project/document.hpp"
#include "ui/button.hpp"
#include "ui/canvas_markers.hpp"
#include "ui/page_list.hpp"
#include "ui/preview_canvas.hpp"
#include "ui/segmented_control.hpp"
#include "ui/slider_control.hpp"
#include "ui/swatch_row.hpp"
#include "ui/template_picker.hpp"
#include "ui/toggle_control.hpp"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include <algorithm>

namespace velmo {
// Readable states in failure messages.
inline void PrintTo(const ProjectState& s, std::ostream* os) {
    *os << projectToJson(s.filename, s.pages) << " selected " << s.selId.value_or("none");
}
}  // namespace velmo

namespace velmo::testing {
namespace {

// The editor view is moved into a MainWindow so that Ctrl+Z and Ctrl+Shift+Z go through the
// window's Edit menu. Controls are found by the caption they show, as a person would find them.
class Undo : public EditorTest {
  protected:
    // The dots page A has its border on so that every kind of parameter control is shown. B is the
    // perspective page that provides the handle.
    Project startProject() override {
        // A dots page with its border on shows every kind of parameter control.
        return {"notebook",
                {page("A", "dots", {{"params", {{"border", 1}}}}), page("B", "persp1"),
                 page("C", "grid"), page("D", "dots")}};
    }
    void SetUp() override {
        EditorTest::SetUp();
        // The project is captured once, and begin() reloads it before each case so that every case
        // starts from the same pages.
        start = store->project();
        Page style = page("style", "grid", {{"format", "a4"}, {"orientation", "landscape"}});
        // This saved style is the first entry in the styles list used by the "Apply Sketch style"
        // case.
        ASSERT_TRUE(library->save("Sketch style", style).stored);
        // The window takes ownership of the view, so the fixture's view pointer is empty
        // afterwards, and lookups go through editor.
        window = std::make_unique<MainWindow>(view.release());
        window->show();
        window->activateWindow();
        // The window must be active before the key presses sent later are delivered to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // Background work is waited for before the window goes, because destroying the window
        // destroys the editor too.
        editor->waitForBackgroundWork();
        window.reset();  // it owns the editor
    }

    // The window owns the editor now.
    template <typename W = QWidget>
    W* find(const QString& cls) const {
        return testing::find<W>(editor, cls);
    }
    template <typename W = QWidget>
    std::vector<W*> findShown(const QString& cls) const {
        return testing::findShown<W>(editor, cls);
    }
    // Searches the items of every top-level menu for the one whose data equals id, and returns
    // null when nothing matches.
    QAction* item(const char* id) const {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->data().toString() == id) return a;
        return nullptr;
    }
    // A key as a person presses it: to the focused widget, or to the window.
    void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The key goes to the focused widget when there is one, so that a focused slider gets its
        // arrows, and to the window otherwise.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), k, mods);
    }
    void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    // The project as the test starts it, with `id` selected and nothing focused.
    void begin(const std::string& id) {
        // A new-project panel left open by an earlier case is closed first. The focus is cleared
        // so that keys meant for the window are not caught by a control from the case before.
        if (editor->newProjectOpen()) editor->closeNewProject();
        editor->setActiveTab(ui::EditorView::Tab::Page);
        store->loadProject(start);
        store->select(id);
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        settle();
    }

    // Only a visible button counts, because hidden buttons with the same text can exist elsewhere
    // in the editor.
    ui::Button* button(const QString& text) const {
        for (ui::Button* b : editor->findChildren<ui::Button*>())
            if (b->text() == text && b->isVisible()) return b;
        return nullptr;
    }
    template <typename W>
    W* control(const QString& cls, const QString& label) const {
        for (W* w : findShown<W>(cls))
            if (caption(w) == label) return w;
        return nullptr;
    }
    ui::RangeInput* slider(const QString& label) const {
        // A slider is found by its caption, but what is returned is the RangeInput inside it that
        // takes the pointer and the keys.
        auto* c = control<ui::SliderControl>("control", label);
        return c ? c->input() : nullptr;
    }
    QAbstractButton* segment(const QString& label, const QString& option) const {
        auto* s = control<ui::SegmentedControl>("control", label);
        if (!s) return nullptr;
        for (QAbstractButton* b : s->buttons())
            if (b->text() == option) return b;
        return nullptr;
    }
    QAbstractButton* swatch(const QString& label, int i) const {
        auto* row = control<ui::SwatchRow>("color-row", label);
        return row ? row->swatches()[static_cast<std::size_t>(i)] : nullptr;
    }
    QAbstractButton* toggle(const QString& label) const {
        for (auto* t : findShown<ui::ToggleSwitch>("toggle-switch"))
            if (t->accessibleName() == label) return t;
        return nullptr;
    }
    template <typename W = QAbstractButton>
    W* named(const QString& cls, const QString& text) const {
        for (W* w : findShown<W>(cls))
            if (w->text() == text) return w;
        return nullptr;
    }
    // The centre of a card in the page list's viewport.
    QPoint cardCentre(int i) const {
        // visualRect is in the viewport's coordinates, and that is where dragCard sends its mouse
        // events.
        auto* list = find<ui::PageList>("pages-list");
        return list->visualRect(list->model()->index(i, 0)).center();
    }
    // Events are processed, then each canvas is waited on until it has its picture, then events
    // are processed again, so that the handle markers are in place before the first shown one is
    // returned, or null.
    ui::HandleMarker* handle() const {
        QApplication::processEvents();
        for (auto* c : editor->findChildren<ui::PreviewCanvas*>())
            c->waitForPicture();
        QApplication::processEvents();
        const auto markers = findShown<ui::HandleMarker>("handle");
        return markers.empty() ? nullptr : markers.front();
    }

    // Presses on a card and moves, button held, to the centre of another card.
    void dragCard(int from, int onto) {
        QWidget* viewport = find<ui::PageList>("pages-list")->viewport();
        const QPoint at = cardCentre(from);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // A short 12-pixel move from the pressed point comes first. The jump to the target card
        // follows, and the release happens there.
        QTest::mouseMove(viewport, at + QPoint(0, 12));
        QTest::mouseMove(viewport, cardCentre(onto));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, cardCentre(onto));
    }
    // Presses on a handle, moves `moves` times by `by` each, and lets go (or not).
    void dragHandle(ui::HandleMarker* h, int moves, QPoint by, bool release = true) {
        ASSERT_TRUE(h);
        QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, h->rect().center());
        // Moves and the release are sent to the editor in its own coordinates, move i at from +
        // by·i. For example, 3 moves of (−15, 10) end 45 px left of and 30 px below the start.
        const QPoint from = h->mapTo(editor, h->rect().center());
        for (int i = 1; i <= moves; ++i)
            QTest::mouseMove(editor, from + by * i);
        if (release) QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, from + by * moves);
    }
    // Grabs a slider's thumb and drags it `moves` times by `dx` pixels.
    void dragSlider(ui::RangeInput* input, int moves, int dx, bool release = true) {
        ASSERT_TRUE(input);
        // The thumb is placed 7 px in from either end, so it can travel width − 14. A 214-wide
        // input at value 50 of maximum 100 puts it at x = 7 + 200·50/100 = 107.
        const int last = input->maximum();
        const double travel = input->width() - 14;
        const QPoint thumb(static_cast<int>(7 + travel * input->value() / last),
                           input->height() / 2);
        QTest::mousePress(input, Qt::LeftButton, Qt::NoModifier, thumb);
        for (int i = 1; i <= moves; ++i)
            QTest::mouseMove(input, thumb + QPoint(dx * i, 0));
        if (release)
            QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier,
                                thumb + QPoint(dx * moves, 0));
    }
    // A key held down on a widget: its first press, `repeats` repeats, then its release.
    static void holdKey(QWidget* w, Qt::Key k, int repeats, bool release = true) {
        // The events go straight to the widget. Each repeat is a release and press pair flagged as
        // auto-repeat, so 12 repeats make 1 + 24 + 1 = 26 events.
        const auto send = [w, k](QEvent::Type type, bool repeat) {
            QKeyEvent e(type, k, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < repeats; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        if (release) send(QEvent::KeyRelease, false);
    }

    Project start;
    std::unique_ptr<MainWindow> window;
};

// Each case starts from the same project, takes one step, and checks three things: the step adds
// one undo entry carrying its label, undo returns the exact earlier state and autosave, and redo
// and undo move between the two states without a toast.
TEST_F(Undo, EveryKindOfStepIsUndoneAndRedoneToTheExactStates) {
    struct Case {
        const char* label;
        std::string select;  // the page selected before the step
        std::function<void()> act;
    };
    const QString fixture = QString(VELMO_FIXTURES) + "/three-formats.vlmo";
    const Case cases[] = {
        {"Add page", "B", [&] { click(button("Add page")); }},
        {"Duplicate page", "B", [&] { press(Qt::Key_D, Qt::ControlModifier); }},
        {"Delete page", "C", [&] { press(Qt::Key_Delete); }},
        {"Move page", "A", [&] { dragCard(0, 2); }},
        {"Change template", "A",
         [&] { click(named<ui::TemplateCard>("template-card", "Hexagonal")); }},
        {"Change Arrangement", "A", [&] { click(segment("Arrangement", "Staggered")); }},
        {"Change Spacing", "A",
         [&] {
             ui::RangeInput* s = slider("Spacing");
             // Clicking at three quarters of the width moves the value away from where the page
             // had it.
             click(s, {s->width() * 3 / 4, s->height() / 2});
         }},
        {"Change Area border", "A", [&] { click(toggle("Area border")); }},
        {"Change Border color", "A", [&] { click(swatch("Border color", 3)); }},
        {"Change ink", "C", [&] { click(swatch("Ink color", 2)); }},
        {"Change paper", "C", [&] { click(swatch("Paper color", 1)); }},
        {"Change line weight", "C",
         [&] {
             ui::RangeInput* s = slider("Line weight");
             click(s, {s->width() - 3, s->height() / 2});
         }},
        {"Change size", "C", [&] { click(segment("Size", "A4")); }},
        {"Change orientation", "C", [&] { click(segment("Orientation", "Landscape")); }},
        {"Apply Sketch style", "D",
         [&] {
             click(named("tab", "Templates"));
             QWidget* styles = find("tmpl-list");
             ASSERT_TRUE(styles);
             auto* list = static_cast<QAbstractItemView*>(styles);
             // Row 0 is the "Sketch style" saved in SetUp.
             click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
         }},
        {"Move vanishing point", "B",
         [&] {
             dragHandle(handle(), 3, {-15, 10});
         }},
        {"New project", "C",
         [&] {
             editor->menuAction("new");
             editor->findChild<QLineEdit*>("np-name")->setText("Sketches");
             click(named("np-card", "Blank"));
         }},
        {"New project", "D",
         [&] {
             editor->menuAction("new");
             // The third card of the new-project panel is picked without giving a name.
             click(findShown<QAbstractButton>("np-card")[2]);
         }},
        {"Open", "B",
         [&] {
             // openChoice is set to the fixture's path before the Open action runs.
             openChoice = fixture.toStdString();
             editor->menuAction("open");
             settle();
         }},
    };
    for (const Case& c : cases) {
        begin(c.select);
        const ProjectState before = store->state();
        const std::size_t steps = history->undoSteps();
        c.act();
        QApplication::processEvents();
        const ProjectState after = store->state();
        ASSERT_NE(after, before) << c.label;
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.label;
        // "&" marks the mnemonic letter in the menu text.
        EXPECT_EQ(item("undo")->text(), QString("&Undo ") + c.label);
        EXPECT_FALSE(item("redo")->isEnabled()) << c.label;

        // The toast is emptied first so that the check at the end sees only what undo and redo put
        // there.
        editor->notify(QString());
        undo();
        EXPECT_EQ(store->state(), before) << c.label;  // pages, name and selection
        EXPECT_EQ(item("redo")->text(), QString("&Redo ") + c.label);
        settle();
        // Once background work settles after the undo, the autosave must hold the earlier project
        // and not the changed one.
        EXPECT_EQ(storage->get(kAutosaveKey), projectToJson(before.filename, before.pages))
            << c.label << ": the autosave follows";
        redo();
        EXPECT_EQ(store->state(), after) << c.label;
        undo();
        EXPECT_EQ(store->state(), before) << c.label;
        EXPECT_EQ(editor->toastMessage(), "") << c.label << ": undo and redo say nothing";
    }
}

// Drags and held keys update the page all along, yet they leave exactly one undo step with the
// right label and no open gesture.
TEST_F(Undo, ContinuousInputIsOneStep) {
    struct Case {
        const char* name;
        const char* label;
        std::string select;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a 30-move slider drag", "Change Spacing", "A",
         [&] { dragSlider(slider("Spacing"), 30, 4); }},
        {"a held arrow key on a slider", "Change Min margin", "A",
         [&] {
             ui::RangeInput* s = slider("Min margin");
             s->setFocus(Qt::TabFocusReason);
             holdKey(s, Qt::Key_Right, 12);
         }},
        {"a held key on the line weight", "Change line weight", "C",
         [&] {
             ui::RangeInput* s = slider("Line weight");
             s->setFocus(Qt::TabFocusReason);
             holdKey(s, Qt::Key_Right, 5);
         }},
        {"a 30-move handle drag", "Move vanishing point", "B",
         [&] {
             dragHandle(handle(), 30, {-2, 1});
         }},
    };
    for (const Case& c : cases) {
        begin(c.select);
        const ProjectState before = store->state();
        const std::size_t steps = history->undoSteps();
        int changes = 0;
        const Subscription counting = store->subscribe(
            [&](const StoreChange& change) { changes += change.has(ProjectStore::PagesChanged); });
        c.act();
        EXPECT_GE(changes, 5) << c.name << ": the page changed all along";
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.name;
        EXPECT_EQ(history->undoLabel(), c.label) << c.name;
        EXPECT_FALSE(store->inGesture()) << c.name;
        undo();
        EXPECT_EQ(store->state(), before) << c.name;
    }

    // Each press of a key, held or not, is a step of its own.
    begin("A");
    ui::RangeInput* s = slider("Spacing");
    s->setFocus(Qt::TabFocusReason);
    const std::size_t steps = history->undoSteps();
    // Three separate holds (3 repeats, 0 repeats, then Left with 2) must add exactly 3 steps, one
    // for each first press.
    holdKey(s, Qt::Key_Right, 3);
    holdKey(s, Qt::Key_Right, 0);
    holdKey(s, Qt::Key_Left, 2);
    EXPECT_EQ(history->undoSteps(), steps + 3);
}

// Each case begins a drag or a held key and stops it some other way than releasing. The gesture
// must still close as one step, and the next action must be a separate step.
TEST_F(Undo, AGestureEndsHoweverTheInputStops) {
    struct Case {
        const char* name;
        std::string select;
        std::function<void()> startAndStop;  // leaves the pointer button or the key held
    };
    const Case cases[] = {
        {"the slider loses the focus to another control", "A",
         [&] {
             ui::RangeInput* s = slider("Spacing");
             s->setFocus(Qt::TabFocusReason);
             holdKey(s, Qt::Key_Right, 3, false);
             slider("Min margin")->setFocus(Qt::TabFocusReason);
         }},
        {"Escape during a slider drag", "A",
         [&] {
             dragSlider(slider("Spacing"), 4, 3, false);
             press(Qt::Key_Escape);
         }},
        {"the slider goes mid-drag", "A",
         [&] {
             dragSlider(slider("Spacing"), 4, 3, false);
             editor->setActiveTab(ui::EditorView::Tab::Templates);
         }},
        {"Escape during a handle drag", "B",
         [&] {
             dragHandle(handle(), 4, {-3, 2}, false);
             press(Qt::Key_Escape);
         }},
        {"the canvas goes mid-drag", "B",
         [&] {
             dragHandle(handle(), 4, {-3, 2}, false);
             store->select(std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        begin(c.select);
        const std::size_t steps = history->undoSteps();
        c.startAndStop();
        EXPECT_FALSE(store->inGesture()) << c.name;
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.name;
        // Lets go of a button some cases left down, so that it cannot carry over into the next
        // action.
        QTest::mouseRelease(window.get(), Qt::LeftButton);
        // What comes next is a step of its own.
        store->select(c.select);
        click(button("Add page"));
        EXPECT_EQ(history->undoSteps(), steps + 2) << c.name;
        EXPECT_EQ(history->undoLabel(), "Add page") << c.name;
    }
}

TEST_F(Undo, ADragEndsWithItsPageAndNeverReachesAnother) {
    // A slider held on a new page; Undo twice while the button is down takes the page away;
    // the rest of the drag must not change the page shown after it.
    begin("A");
    click(button("Add page"));
    const std::string added = *store->selected()->id();
    ui::RangeInput* spacing = slider("Spacing");
    // The drag is left unfinished, so the gesture is still open when the undos arrive.
    dragSlider(spacing, 3, 4, false);
    ASSERT_TRUE(store->inGesture());
    // The test expects two undos during the open gesture to remove the page added above.
    undo();
    undo();
    ASSERT_EQ(std::count_if(store->pages().begin(), store->pages().end(),
                            [&](const Page& p) { return p.id() == added; }),
              0);
    const ProjectState afterUndo = store->state();
    // A step created by the rest of the drag would clear the redo entries, so their count is
    // recorded before it.
    const std::size_t redo = history->redoSteps();
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(spacing, spacing->rect().center() + QPoint(10 * i, 0));
    QTest::mouseRelease(spacing, Qt::LeftButton, Qt::NoModifier, spacing->rect().center());
    EXPECT_EQ(store->state(), afterUndo);
    EXPECT_EQ(history->redoSteps(), redo) << "nothing new was done, so redo still works";

    // A vanishing point held while a file is opened: the opened project's first page keeps
    // its perspective.
    const QString fixture = QString(VELMO_FIXTURES) + "/three-formats.vlmo";
    begin("B");
    ui::HandleMarker* h = handle();
    ASSERT_TRUE(h);
    // The handle is still held when a file is opened under it. The moves and release that follow
    // must not touch the opened project's first page.
    dragHandle(h, 2, {-3, 2}, false);
    document->openFile(fixture.toStdString());
    settle();
    ASSERT_EQ(store->filename(), "three-formats");
    const ProjectState opened = store->state();
    // The drag continues from the cursor's current position, mapped into the editor.
    const QPoint at = editor->mapFromGlobal(QCursor::pos());
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(editor, at + QPoint(-8 * i, 6 * i));
    QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, at + QPoint(-40, 30));
    EXPECT_EQ(store->state(), opened);
    EXPECT_FALSE(store->inGesture());
}

// Undoing an edit keeps the name the last save gave. Undoing a new project that was saved under
// its own name brings back the earlier project under that earlier name, and redo restores the new
// one's name.
TEST_F(Undo, TheNameASaveGaveStaysWithItsProject) {
    host.chosen = dir / "Trip.vlmo";
    // The "save" action writes to host.chosen, and the store's filename must become that path's
    // stem. The ASSERT inside the lambda leaves only the lambda.
    const auto saveAs = [&](const std::string& name) {
        host.chosen = dir / (name + ".vlmo");
        editor->menuAction("save");
        settle();
        ASSERT_EQ(store->filename(), name);
    };
    begin("C");
    click(swatch("Ink color", 2));
    saveAs("Trip");
    // The undo item still names the ink change, so the save added no step of its own.
    EXPECT_EQ(item("undo")->text(), "&Undo Change ink") << "saving is no step";
    undo();
    // The pages go back to the start, while the name stays "Trip".
    EXPECT_EQ(store->pages(), start.pages);
    EXPECT_EQ(store->filename(), "Trip") << "undoing an edit keeps the saved name";

    // A new project saved under its own name: undoing it brings back the project before
    // under that project's name, so that saving it cannot write over the new one's file.
    editor->menuAction("new");
    click(named("np-card", "Blank"));
    saveAs("Sketches");
    undo();
    EXPECT_EQ(store->pages(), start.pages);
    EXPECT_EQ(store->filename(), "Trip");
    redo();
    EXPECT_EQ(store->filename(), "Sketches");
}

}  // namespace
}  // namespace velmo::testing
