// The inspector's two tabs driven as a person would: the template picker, the parameter
// controls, ink, paper, line weight and format, saving a page style and the saved styles.

#include "editor_fixture.hpp"

#include "engine/palettes.hpp"
#include "ui/canvas_markers.hpp"
#include "ui/handle_fields.hpp"
#include "ui/page_settings_panel.hpp"
#include "ui/section.hpp"
#include "ui/segmented_control.hpp"
#include "ui/slider_control.hpp"
#include "ui/swatch_row.hpp"
#include "ui/template_library_panel.hpp"
#include "ui/template_picker.hpp"
#include "ui/thumbnails.hpp"
#include "ui/toggle_control.hpp"

#include "project/project_file.hpp"
#include "project/recent_files.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

namespace velmo::testing {
namespace {

// Wraps Qt's lookup of a widget's accessibility interface. The tests read names, roles, states,
// values and descriptions through it, as a screen reader would, rather than through the widgets'
// own getters.
QAccessibleInterface* accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

// Serialises a Json value to its text, so a stored number can be compared as it is written, e.g.
// "0.25". A double that happens to print with trailing digits would then fail the comparison.
std::string jsonText(const Json& value) {
    return toJsonText(value);
}

// Fixture built on EditorTest. It finds controls by their caption and reaches the saved styles'
// list through accessibility. It also gives helpers that edit the selected page and then run the
// event loop, so the inspector has rebuilt before a check reads it.
class Inspector : public EditorTest {
  protected:
    // Returns the first widget of type W, among those findShown gives for class `cls`, whose
    // caption equals `label`. It returns null when none matches, so callers can also assert that a
    // control is absent.
    template <typename W>
    W* control(const QString& cls, const QString& label) const {
        for (W* w : findShown<W>(cls))
            if (caption(w) == label) return w;
        return nullptr;
    }
    ui::SliderControl* slider(const QString& label) const {
        // Sliders share the "control" class with other controls; the SliderControl type argument
        // narrows the match to sliders.
        return control<ui::SliderControl>("control", label);
    }
    // Unlike the other lookups, a toggle is matched on its accessible name, not on a caption.
    ui::ToggleSwitch* toggle(const QString& label) const {
        for (ui::ToggleSwitch* t : findShown<ui::ToggleSwitch>("toggle-switch"))
            if (t->accessibleName() == label) return t;
        return nullptr;
    }
    ui::SwatchRow* swatches(const QString& label) const {
        // Colour rows are found by the caption shown above them, e.g. "Ink color" or "Border
        // color".
        return control<ui::SwatchRow>("color-row", label);
    }
    // Within `root` when given: the format's "Orientation" and a template's differ.
    ui::SegmentedControl* segments(const QString& label, const QWidget* root = nullptr) const {
        // With no root the whole view is searched, so a label used twice returns whichever control
        // comes first. Passing the params panel as root picks the template's own control.
        for (auto* w :
             testing::findShown<ui::SegmentedControl>(root ? root : view.get(), "control"))
            if (caption(w) == label) return w;
        return nullptr;
    }
    QAbstractButton* segment(const QString& label, const QString& option,
                             const QWidget* root = nullptr) const {
        // Null when either the control or the option is missing, so a test can chain it straight
        // into click or ASSERT_TRUE.
        ui::SegmentedControl* s = segments(label, root);
        if (!s) return nullptr;
        for (QAbstractButton* b : s->buttons())
            if (b->text() == option) return b;
        return nullptr;
    }
    ui::TemplateCard* card(const QString& label) const {
        // Template cards are matched on their button text, which is the template's label, e.g.
        // "Grid".
        for (ui::TemplateCard* c : findShown<ui::TemplateCard>("template-card"))
            if (c->text() == label) return c;
        return nullptr;
    }
    // The headings of the shown sections, from the top.
    QStringList headings() const {
        // Child order need not match what is on screen. The sections are sorted by their top edge
        // mapped into the view, so the list reads from the top down.
        auto sections = findShown<ui::Section>("section");
        std::sort(sections.begin(), sections.end(), [&](const QWidget* a, const QWidget* b) {
            return a->mapTo(view.get(), QPoint()).y() < b->mapTo(view.get(), QPoint()).y();
        });
        QStringList out;
        for (const ui::Section* s : sections)
            out << s->accessibleName();
        return out;
    }
    // The captions of the shown parameter controls, in order.
    QStringList parameterCaptions() const {
        QStringList out;
        // An empty list comes back when the params panel is missing or hidden to the view, as for
        // a template without parameters.
        const QWidget* panel = find("params");
        if (!panel || !panel->isVisibleTo(view.get())) return out;
        // Only direct children of the panel count, so a control's inner labels add no captions.
        // Children hidden to the view are skipped, e.g. a colour row whose toggle is off.
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(view.get())) out << caption(w);
        return out;
    }
    // Replaces members of the selected page, as a file could have them.
    void setPage(const Json& members) {
        // Copies the selected page, sets each given member on the copy and writes it back in one
        // update; members not named keep their values. A page must be selected, since selected()
        // is dereferenced.
        Page p = *store->selected();
        for (const auto& [k, v] : members.items())
            p.set(k, v);
        store->updatePage(p);
        QApplication::processEvents();  // lays out controls made for a new template
    }
    const Page& page() const { return *store->selected(); }
    QWidget* settingsPanel() const { return find("page-settings"); }
    // A null Json comes back when the key is not stored. This lets a test tell a missing parameter
    // apart from one stored with its default value.
    Json param(const std::string& key) const {
        const Json params = page().params();
        return params.contains(key) ? params[key] : Json();
    }
    void openTemplatesTab() {
        view->setActiveTab(ui::EditorView::Tab::Templates);
        settle();
    }
    // The saved styles' list, and its cards as assistive technology finds them: a button
    // per style, holding the button that deletes it.
    ui::StyleList* styleList() const { return find<ui::StyleList>("tmpl-list"); }
    // Null when the list is missing or hidden to the view; cardNames then yields an empty list and
    // libraryCard yields null.
    QAccessibleInterface* libraryCards() const {
        ui::StyleList* list = styleList();
        return list && list->isVisibleTo(view.get()) ? accessible(list) : nullptr;
    }
    QStringList cardNames() const {
        // The card names in list order, read from the list's accessible children rather than from
        // child widgets.
        QStringList out;
        if (QAccessibleInterface* cards = libraryCards())
            for (int i = 0; i < cards->childCount(); ++i)
                out << cards->child(i)->text(QAccessible::Name);
        return out;
    }
    QAccessibleInterface* libraryCard(const QString& name) const {
        // A linear search by accessible name; if two cards share a name, the first one wins.
        if (QAccessibleInterface* cards = libraryCards())
            for (int i = 0; i < cards->childCount(); ++i)
                if (cards->child(i)->text(QAccessible::Name) == name) return cards->child(i);
        return nullptr;
    }
    QAccessibleInterface* deleteButton(const QString& name) const {
        // Child 0 of a card's interface is taken as its delete button, as the comment above
        // styleList says.
        QAccessibleInterface* card = libraryCard(name);
        return card ? card->child(0) : nullptr;
    }
    // Clicks a card or a button of the list where it shows.
    void clickOn(QAccessibleInterface* part) {
        // ASSERT_TRUE in a void helper returns only from the helper; the calling test carries on
        // after the failure is recorded.
        ASSERT_TRUE(part);
        QWidget* viewport = styleList()->viewport();
        // The part's rectangle is in global coordinates. Its centre is mapped into the viewport,
        // and the click goes to the viewport that draws the cards.
        click(viewport, viewport->mapFromGlobal(part->rect().center()));
    }
    // Counts the store's changes from now on.
    int* countChanges() {
        // Resets the count to zero and replaces the held subscription, so each call counts from
        // that moment. The returned pointer addresses a member and stays valid as long as the
        // fixture does.
        changes_ = 0;
        counting_ = store->subscribe([this](const StoreChange&) { ++changes_; });
        return &changes_;
    }

  private:
    int changes_ = 0;
    // Kept as a member so the subscription outlives countChanges and keeps counting.
    Subscription counting_;
};

TEST_F(Inspector, ThePickerShowsEveryTemplateAndPickingReplacesThePage) {
    const auto cards = findShown<ui::TemplateCard>("template-card");
    // Fifteen templates are expected. Their positions in the view must give 3 distinct x values
    // and 5 distinct y values, which makes a full 3 by 5 grid.
    ASSERT_EQ(cards.size(), 15u);
    std::set<int> columns, rows;
    for (const auto* c : cards)
        columns.insert(c->mapTo(view.get(), QPoint()).x()),
            rows.insert(c->mapTo(view.get(), QPoint()).y());
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(cards[0]->text(), "Blank");
    EXPECT_EQ(cards[1]->text(), "Grid");
    EXPECT_EQ(cards[2]->text(), "Single line");
    EXPECT_EQ(cards[14]->text(), "Music staff");
    for (const auto* c : cards) {
        EXPECT_TRUE(c->findChild<QWidget*>("ico-box")) << c->text().toStdString();
        // Only the card of the page's current template, Grid, carries the "on" class.
        EXPECT_EQ(ui::hasClass(c, "on"), c->text() == "Grid") << c->text().toStdString();
    }
    EXPECT_EQ(find<QLabel>("badge")->text(), "Grid");

    // The page's id is kept so each pick can show that changing the template never changes the
    // page's identity.
    const std::string id = *page().id();
    // Gives the page a name, parameters, format and ink that are not the defaults. Each pick can
    // then show which are replaced (template, parameters, name) and which are kept (id, format,
    // ink).
    setPage({{"name", "Index"},
             {"params", {{"spacing", 7}, {"margin", 3}}},
             {"format", "a4"},
             {"color", "#D27A7A"}});
    struct Step {
        const char* name;
        QString click;
        std::string templateId;
        QString badge;
        bool parameters;
    };
    // The first step clicks the card that is already marked. It must still reset spacing 7 and
    // margin 3 back to Grid's defaults.
    const Step steps[] = {
        {"the marked card resets", "Grid", "grid", "Grid", true},
        {"another template", "Dots", "dots", "Dots", true},
        {"one without parameters", "Blank", "blank", "Blank", false},
        {"and back", "Polar", "polar", "Polar", true},
    };
    for (const Step& s : steps) {
        // Each click picks the template whose id the step names; findTemplate gives the template
        // the page must match afterwards.
        click(card(s.click));
        const Template* t = findTemplate(s.templateId);
        EXPECT_EQ(page().templateId(), s.templateId) << s.name;
        // After the pick, params equal the template's defaultParams exactly, so values from the
        // earlier template are dropped rather than merged.
        EXPECT_EQ(page().params(), t->defaultParams) << s.name;
        EXPECT_EQ(page().name(), t->label) << s.name;
        EXPECT_EQ(page().id(), id) << s.name;
        EXPECT_EQ(page().format(), "a4") << s.name;  // everything else is kept
        EXPECT_EQ(page().ink(), "#D27A7A") << s.name;
        EXPECT_EQ(find<QLabel>("badge")->text(), s.badge) << s.name;
        EXPECT_EQ(headings().contains("Parameters"), s.parameters) << s.name;
        EXPECT_EQ(card(s.click)->isOn(), true) << s.name;
        // The picker keeps its fifteen cards after every pick; picking rebuilds nothing into more
        // or fewer cards.
        EXPECT_EQ(findShown<ui::TemplateCard>("template-card").size(), 15u);
    }
    // With Polar picked, the five shown sections from the top; the last one has an empty
    // accessible name.
    EXPECT_EQ(headings(), (QStringList{"Template", "Parameters", "Ink & paper", "Format", ""}));
    EXPECT_EQ(parameterCaptions(), (QStringList{"Rings", "Spokes", "Margin"}));

    // A template this version does not know: its id in the badge, no card marked, no
    // parameters.
    setPage({{"templateId", "spiral"}});
    // An unknown template id shows verbatim in the badge.
    EXPECT_EQ(find<QLabel>("badge")->text(), "spiral");
    EXPECT_TRUE(findShown<ui::TemplateCard>("template-card").size() == 15u);
    for (const auto* c : findShown<ui::TemplateCard>("template-card"))
        EXPECT_FALSE(c->isOn()) << c->text().toStdString();
    EXPECT_FALSE(headings().contains("Parameters"));
}

// Sees which widgets it watches are painted.
class PaintedWidgets : public QObject {
  public:
    std::set<QString> painted;

  protected:
    // Records the text of a watched object when it receives a Paint event. The static_cast treats
    // every watched object as a button, and only template cards are installed. Returning false
    // lets the paint go on to the card.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted.insert(static_cast<QAbstractButton*>(watched)->text());
        return false;
    }
};

TEST_F(Inspector, ThePickerRepaintsOnlyWhenTheMarkedCardChanges) {
    // A slider's every step sets the same mark: repainting all the cards for it would be
    // most of the step's frame.
    PaintedWidgets watch;
    // The filter is installed on every shown card, so a paint of any of them lands in `painted`.
    for (ui::TemplateCard* c : findShown<ui::TemplateCard>("template-card"))
        c->installEventFilter(&watch);
    struct Step {
        const char* name;
        Json page;
        std::set<QString> repainted;  // at least these; none when empty
    };
    const Step steps[] = {
        {"a parameter's step", {{"params", {{"spacing", 6}}}}, {}},
        {"the ink", {{"color", "#D27A7A"}}, {}},
        {"another template", {{"templateId", "dots"}}, {"Grid", "Dots"}},
        {"a step on it", {{"params", {{"spacing", 4}}}}, {}},
    };
    // Each step clears the record first, so only paints caused by this step's change are counted.
    for (const Step& s : steps) {
        watch.painted.clear();
        setPage(s.page);
        // One more pass of the event loop before the check, after the one setPage already runs.
        QApplication::processEvents();
        // An empty expectation means no card may paint at all. Otherwise each named card must have
        // painted, and other cards may paint too.
        if (s.repainted.empty()) {
            EXPECT_TRUE(watch.painted.empty()) << s.name;
        }
        for (const QString& label : s.repainted)
            EXPECT_TRUE(watch.painted.count(label)) << s.name << " " << label.toStdString();
    }
}

TEST_F(Inspector, ReadOutsShowWhatThePageDrawsWithAndWriteNothing) {
    struct Case {
        const char* name;
        Json page;
        QString label, readout;
    };
    // Worked cases. A size of 0.35 shows as 35%, and a dotSize of 0.5 shows as 0.5 mm. A weight of
    // 0 shows as the new page's 0.2 mm, and a missing size shows the default 55%. A spacing of
    // "wide" shows the default 5 mm, while 5.3 and 100 show as stored.
    const Case cases[] = {
        {"a fraction as percent",
         {{"templateId", "persp1Room"}, {"params", {{"size", 0.35}}}},
         "Size",
         "35%"},
        {"a half", {{"templateId", "persp1Room"}, {"params", {{"size", 0.5}}}}, "Size", "50%"},
        {"millimetres",
         {{"templateId", "dots"}, {"params", {{"dotSize", 0.5}}}},
         "Dot size",
         "0.5 mm"},
        {"degrees", {{"templateId", "caligrafia"}, {"params", {{"slant", 15}}}}, "Slant", "15 °"},
        {"a count", {{"templateId", "polar"}, {"params", {{"rings", 8}}}}, "Rings", "8"},
        {"a new page's weight", {{"templateId", "grid"}, {"weight", 0.2}}, "Line weight", "0.2 mm"},
        {"no weight", {{"templateId", "grid"}, {"weight", 0}}, "Line weight", "0.2 mm"},
        {"a key the map lacks: the default",
         {{"templateId", "persp1Room"}, {"params", Json::object()}},
         "Size",
         "55%"},
        {"not a number: the default",
         {{"templateId", "grid"}, {"params", {{"spacing", "wide"}}}},
         "Spacing",
         "5 mm"},
        {"off the grid: as stored",
         {{"templateId", "grid"}, {"params", {{"spacing", 5.3}}}},
         "Spacing",
         "5.3 mm"},
        {"past the end: as stored",
         {{"templateId", "grid"}, {"params", {{"spacing", 100}}}},
         "Spacing",
         "100 mm"},
    };
    for (const Case& c : cases) {
        // setPage runs before countChanges, so the edit itself is not counted; only what follows
        // is.
        setPage(c.page);
        const int* changes = countChanges();
        // Needs at least two pages. Selecting the second page and then the first makes the panel
        // build its controls again from the stored values.
        store->select(store->pages()[1].id());  // away and back: the panel shows afresh
        store->select(store->pages()[0].id());
        ui::SliderControl* s = slider(c.label);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->readout(), c.readout) << c.name;
        QAccessibleInterface* a = accessible(s->input());
        // The slider's input reports the Slider role, its label as the name and the readout as the
        // value, e.g. "5 mm".
        EXPECT_EQ(a->role(), QAccessible::Slider) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), c.label) << c.name;
        EXPECT_EQ(a->text(QAccessible::Value), c.readout) << c.name;
        // Exactly two changes, both selections. Building the controls writes nothing back: 100 is
        // not clamped into range, 5.3 is not moved onto the grid, and no default is stored for
        // "wide".
        EXPECT_EQ(*changes, 2) << c.name << ": only the two selections";
    }
    // The thumb sits where the stored value would be, at the end for one past it.
    EXPECT_EQ(slider("Spacing")->input()->value(), slider("Spacing")->input()->maximum());
}

TEST_F(Inspector, LineWeightIsDisabledWithItsReasonWhereNothingIsDrawnWithIt) {
    struct Case {
        const char* name;
        Json page;
        bool used;
    };
    // Grid lines, music staves and the two-point guides draw with the weight. Dots and a blank
    // page draw nothing with it, even when dots have a border of their own width.
    const Case cases[] = {
        {"grid lines", {{"templateId", "grid"}, {"params", Json::object()}}, true},
        {"dots: filled, of their own size",
         {{"templateId", "dots"}, {"params", Json::object()}},
         false},
        {"dots with a border of its own width",
         {{"templateId", "dots"}, {"params", {{"border", 1}}}},
         false},
        {"a blank page", {{"templateId", "blank"}, {"params", Json::object()}}, false},
        {"music staves: lines and end bars",
         {{"templateId", "pentagrama"}, {"params", Json::object()}},
         true},
        {"two points: guides and the edge",
         {{"templateId", "persp2"}, {"params", Json::object()}},
         true},
    };
    for (const Case& c : cases) {
        setPage(c.page);
        ui::SliderControl* weight = slider("Line weight");
        ASSERT_TRUE(weight) << c.name;
        // The input is enabled exactly when the weight is used, and a reason is given exactly when
        // it is not.
        EXPECT_EQ(weight->input()->isEnabled(), c.used) << c.name;
        EXPECT_EQ(weight->disabledReason().isEmpty(), c.used) << c.name;
        if (c.used) continue;
        // Said under it, in its tooltip and to screen readers.
        QStringList shown;
        // Every label of the control that is visible to the view is collected. One of them must be
        // the reason text itself.
        for (const QLabel* l : weight->findChildren<QLabel*>())
            if (l->isVisibleTo(view.get())) shown << l->text();
        EXPECT_TRUE(shown.contains(weight->disabledReason())) << c.name;
        // The same reason is set as the input's tooltip and as its accessible description, so
        // pointer users and screen readers get it too.
        EXPECT_EQ(weight->input()->toolTip(), weight->disabledReason()) << c.name;
        EXPECT_EQ(accessible(weight->input())->text(QAccessible::Description),
                  weight->disabledReason())
            << c.name;
    }
    // Switching back to lines enables it again, and it works.
    setPage({{"templateId", "grid"}, {"params", Json::object()}});
    ui::SliderControl* weight = slider("Line weight");
    // Tab focus is given to the input so the following key press reaches the slider.
    weight->input()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    // One Right step goes from 0.2 to 0.25 on the weight grid of 0.05 steps.
    EXPECT_NEAR(page().lineWeight(), 0.25, 1e-9);
}

TEST_F(Inspector, DuringADragTheLineWeightFollowsThePageOnceTheDragPauses) {
    // Dots draw nothing with the line weight, but a page past the check's density is taken
    // as drawn with it without building it: the spacing alone flips the control.
    setPage({{"templateId", "dots"},
             {"format", "custom"},
             {"width", 500},
             {"height", 500},
             {"params", {{"spacing", 10}}}});
    ui::SliderControl* weight = slider("Line weight");
    ASSERT_FALSE(weight->input()->isEnabled());
    {
        // A drag's steps do not build the page again each time...
        const auto gesture =
            document->beginGesture(ui::EditorDocument::paramKey("spacing"), "Change Spacing");
        // Spacing 2 on this page passes the density check, which would enable the weight. Mid-drag
        // the control stays disabled at first.
        setPage({{"params", {{"spacing", 2}}}});
        EXPECT_FALSE(weight->input()->isEnabled());
        // ...and the control follows once they pause.
        QTRY_VERIFY_WITH_TIMEOUT(weight->input()->isEnabled(), 2000);
    }
    // Outside a drag it follows at once.
    setPage({{"params", {{"spacing", 10}}}});
    // Once the gesture has ended, going back to spacing 10 disables the control straight away,
    // without waiting for a pause.
    EXPECT_FALSE(weight->input()->isEnabled());
}

TEST_F(Inspector, SlidersWriteTheirGridValuesExactly) {
    // The grid itself: every position is the decimal a person reads.
    const ui::SliderGrid weight(0.05, 0.6, 0.05);
    ASSERT_EQ(weight.positions(), 11);
    // Each expected value is (5 + 5k) / 100, printed with two decimals and parsed back. For
    // example, k = 2 gives exactly the double read from "0.15", not an accumulated sum that can
    // carry a trailing error.
    for (int k = 0; k <= 11; ++k) {
        const double expected =
            std::stod(QString::number((5 + 5 * k) / 100.0, 'f', 2).toStdString());
        EXPECT_EQ(weight.valueAt(k), expected) << k;
    }
    // A grid from 0.15 to 0.9 by 0.02. Position 10 is 0.15 + 10 * 0.02 = 0.35. For 0.361, (0.361 -
    // 0.15) / 0.02 = 10.55, so nearest gives 11.
    const ui::SliderGrid size(0.15, 0.9, 0.02);
    EXPECT_EQ(size.valueAt(10), 0.35);
    EXPECT_EQ(size.nearest(0.361), 11);

    // Line weight from a new page's 0.2, moved with the arrows: each step is stored as the
    // number it reads, and the end holds.
    setPage({{"weight", 0.2}});
    ui::RangeInput* input = slider("Line weight")->input();
    // The input has focus, so each key press below moves the slider.
    input->setFocus();
    const std::string selected = *page().id();
    std::vector<std::string> written;
    // Nine Right presses from 0.2. Eight steps reach 0.6, the top of the grid, and the ninth stays
    // there, so 0.6 is written twice.
    for (int i = 0; i < 9; ++i) {
        key(Qt::Key_Right);
        written.push_back(jsonText(page().data().at("weight")));
    }
    EXPECT_EQ(written, (std::vector<std::string>{"0.25", "0.3", "0.35", "0.4", "0.45", "0.5",
                                                 "0.55", "0.6", "0.6"}));
    EXPECT_EQ(slider("Line weight")->readout(), "0.6 mm");
    // Down lowers the value one step to 0.55. The selected page's id is unchanged, so the key went
    // to the slider and not to the page list.
    key(Qt::Key_Down);  // moves the slider, not the page selection
    EXPECT_EQ(jsonText(page().data().at("weight")), "0.55");
    EXPECT_EQ(page().id(), selected);

    // A drag reports on every movement, each on the grid.
    setPage({{"templateId", "persp1Room"}, {"params", {{"size", 0.35}}}});
    // The Size slider of the room template starts at 0.35.
    input = slider("Size")->input();
    std::vector<std::string> dragged;
    // Records the stored size after every store change, so each movement of the drag leaves one
    // entry.
    const Subscription watch = store->subscribe(
        [&](const StoreChange&) { dragged.push_back(jsonText(page().params()["size"])); });
    // The press is 7 px in from the left end. The mouse then moves right in 20 px steps and is
    // released 7 px before the right end.
    const int y = input->height() / 2;
    QTest::mousePress(input, Qt::LeftButton, Qt::NoModifier, QPoint(7, y));
    for (int x = 7; x < input->width() - 7; x += 20)
        QTest::mouseMove(input, QPoint(x, y));
    QTest::mouseMove(input, QPoint(input->width() - 7, y));
    QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, QPoint(input->width() - 7, y));
    ASSERT_GT(dragged.size(), 5u);
    // The first report is the grid's minimum, 0.15. The last is 0.15 + 37 * 0.02 = 0.89, because
    // the next position, 0.91, would pass 0.9.
    EXPECT_EQ(dragged.front(), "0.15");
    EXPECT_EQ(dragged.back(), "0.89");  // the last position on the grid below 0.9
    // Each value has at most four characters, e.g. "0.37", so no stored number carries
    // floating-point noise.
    for (const std::string& v : dragged)
        EXPECT_LE(v.size(), 4u) << v;
    EXPECT_EQ(slider("Size")->readout(), "89%");

    // From a value off the grid, the first step lands on the grid.
    setPage({{"params", {{"size", 0.361}}}});
    slider("Size")->input()->setFocus();
    key(Qt::Key_Right);
    // From 0.361, the nearest position is 11 (0.37), and one step right goes to position 12, 0.15
    // + 12 * 0.02 = 0.39. The step starts from the nearest grid point, not from the raw value.
    EXPECT_EQ(jsonText(param("size")), "0.39");
}

TEST_F(Inspector, TogglesAndTheControlsThatDependOnThem) {
    // The border is off, so its colour row is hidden. Snap starts on, so the first click turns it
    // off and the second turns it back on.
    setPage({{"templateId", "dots"}, {"params", {{"border", 0}, {"snap", 1}}}});
    EXPECT_EQ(parameterCaptions(), (QStringList{"Arrangement", "Spacing", "Dot size", "Min margin",
                                                "Snap margin to fit", "Area border"}));
    ui::ToggleSwitch* snap = toggle("Snap margin to fit");
    ASSERT_TRUE(snap);
    // The expected values follow the clicks: 0 after the first click, 1 after the second. Class,
    // checkable state and pressed state must all agree with the value.
    for (const int expected : {0, 1}) {
        click(snap);
        EXPECT_EQ(param("snap"), expected);
        EXPECT_EQ(ui::hasClass(snap, "on"), expected == 1);
        const QAccessible::State state = accessible(snap)->state();
        EXPECT_TRUE(state.checkable);
        // The pressed accessible state mirrors the toggle's value.
        EXPECT_EQ(bool(state.pressed), expected == 1);
        // The knob slides 13 px.
        EXPECT_TRUE(QTest::qWaitFor([&] { return snap->knob()->x() == (expected ? 15 : 2); }));
    }
    EXPECT_EQ(accessible(snap)->text(QAccessible::Name), "Snap margin to fit");

    // Turning Area border on writes border 1. Its Border color row appears directly after it, at
    // index 6 of the captions.
    click(toggle("Area border"));
    EXPECT_EQ(param("border"), 1);
    EXPECT_EQ(parameterCaptions().mid(5),
              (QStringList{"Area border", "Border color"}));  // right below it
    const ui::SwatchRow* colours = swatches("Border color");
    ASSERT_TRUE(colours);
    // Named as people name colours; the code is the description and in the tooltip.
    QStringList names, codes;
    // For each swatch, its accessible name and description are read, and the tooltip must contain
    // the description's hex code.
    for (ui::Swatch* s : colours->swatches()) {
        names << accessible(s)->text(QAccessible::Name);
        codes << accessible(s)->text(QAccessible::Description);
        EXPECT_TRUE(s->toolTip().contains(codes.back())) << s->toolTip().toStdString();
    }
    // Each named as a colour, with its code.
    EXPECT_EQ(names,
              (QStringList{"Light blue, #7AA5D2", "Grey, #8C8C8C", "Soft red, #D27A7A",
                           "Sage green, #7DBE9E", "Near black, #1A1A1A", "Brick red, #B8421F"}));
    EXPECT_EQ(codes,
              (QStringList{"#7AA5D2", "#8C8C8C", "#D27A7A", "#7DBE9E", "#1A1A1A", "#B8421F"}));
    // The sixth swatch is #B8421F; its code is stored as colBorder.
    click(colours->swatches()[5]);
    EXPECT_EQ(param("colBorder"), "#B8421F");
    // Turning the border off hides the colour row, but the stored colBorder stays for when the
    // border comes back.
    click(toggle("Area border"));
    EXPECT_FALSE(swatches("Border color"));
    EXPECT_EQ(param("colBorder"), "#B8421F");  // kept while hidden

    // The leading edge of the two-point template carries two controls with it; a missing
    // toggle shows its default, and nothing is written for it.
    setPage({{"templateId", "persp2"}, {"params", Json::object()}});
    EXPECT_TRUE(toggle("Horizon line")->isOn());
    EXPECT_FALSE(toggle("Leading edge")->isOn());
    EXPECT_FALSE(slider("Edge position"));
    click(toggle("Leading edge"));
    // Turning Leading edge on writes only leadingEdge. The horizon's default is not written, even
    // though its toggle shows on.
    EXPECT_EQ(page().params(), (Json{{"leadingEdge", 1}}));
    // The Edge position slider and the Edge ticks toggle appear with the leading edge; the
    // position reads its default of 50%.
    EXPECT_EQ(slider("Edge position")->readout(), "50%");
    EXPECT_TRUE(toggle("Edge ticks"));
}

TEST_F(Inspector, SwatchesSegmentsAndFormat) {
    struct Case {
        const char* name;
        Json page;
        QString row;
        int marked;  // -1: none
    };
    // Marked indices. #7AA5D2 marks the first ink, but lower case marks nothing, so the match is
    // case-sensitive. An empty ink marks the default first swatch, and cream paper marks index 2.
    const Case cases[] = {
        {"the first ink", {{"color", "#7AA5D2"}}, "Ink color", 0},
        {"lower case marks nothing", {{"color", "#7aa5d2"}}, "Ink color", -1},
        {"no ink: the default", {{"color", ""}}, "Ink color", 0},
        {"outside the palette", {{"color", "#123456"}}, "Ink color", -1},
        {"cream paper", {{"bg", "#F4ECD8"}}, "Paper color", 2},
        {"a lower-case guide colour",
         {{"templateId", "caligrafia"}, {"params", {{"colGrid", "#7aa5d2"}}}},
         "Guide color",
         -1},
    };
    for (const Case& c : cases) {
        setPage(c.page);
        const ui::SwatchRow* row = swatches(c.row);
        ASSERT_TRUE(row) << c.name;
        // Every swatch of the row is checked: only the marked index has the "on" class and the
        // checked accessible state, and for -1 none does.
        for (int i = 0; i < static_cast<int>(row->swatches().size()); ++i) {
            ui::Swatch* s = row->swatches()[i];
            EXPECT_EQ(ui::hasClass(s, "on"), i == c.marked) << c.name << " " << i;
            EXPECT_EQ(bool(accessible(s)->state().checked), i == c.marked) << c.name << " " << i;
        }
    }

    // Only white paper has a visible border on the pale panel: the circle's edge is darker
    // than its fill.
    const ui::SwatchRow* paper = swatches("Paper color");
    for (ui::Swatch* s : paper->swatches()) {
        // Walks up the swatch's ancestors and scrolls any scroll area until the swatch shows,
        // since the grab below reads pixels from the screen image.
        for (QWidget* p = s->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(s);
        QApplication::processEvents();
        // As it shows on the panel, not on the window's own background.
        const QImage image =
            view->grab(QRect(s->mapTo(view.get(), QPoint(0, 0)), s->size())).toImage();
        const QPoint centre(s->width() / 2, s->height() / 2);
        const QColor fill = image.pixelColor(centre);
        const QColor edge = image.pixelColor(centre + QPoint(8, 0));  // the circle's last pixel
        // The edge is more than 10 lightness units darker than the fill exactly when the swatch is
        // white.
        EXPECT_EQ(edge.lightness() < fill.lightness() - 10, s->colour() == "#FFFFFF")
            << s->colour() << " fill " << fill.name().toStdString() << " edge "
            << edge.name().toStdString();
    }
    // The fifth paper swatch is #1A1A1A and the third ink swatch is #D27A7A.
    click(paper->swatches()[4]);
    EXPECT_EQ(page().paper(), "#1A1A1A");
    click(swatches("Ink color")->swatches()[2]);
    EXPECT_EQ(page().ink(), "#D27A7A");

    // A4 keeps the orientation; the top bar follows at once.
    setPage({{"format", "a5"}, {"orientation", "landscape"}});
    // From A5 landscape, choosing A4 changes only the format; the landscape orientation is kept.
    click(segment("Size", "A4"));
    EXPECT_EQ(page().format(), "a4");
    EXPECT_TRUE(page().landscape());
    EXPECT_TRUE(ui::hasClass(segment("Size", "A4"), "on"));
    EXPECT_FALSE(ui::hasClass(segment("Size", "A5"), "on"));
    EXPECT_TRUE(ui::hasClass(segment("Orientation", "Landscape"), "on"));
    QStringList texts;
    // The labels visible to the view must include the top bar's "A4 · Landscape", updated within
    // the same click.
    for (const QLabel* l : view->findChildren<QLabel*>())
        if (l->isVisibleTo(view.get())) texts << l->text();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("A4 \u00B7 Landscape")));
    click(segment("Orientation", "Portrait"));
    // Orientation is stored as the lower-case word "portrait".
    EXPECT_EQ(page().data()["orientation"], "portrait");
    // A format the page does not hold readably marks what it is drawn as.
    setPage({{"format", "A4"}});
    // "A4" in capitals is not a format the page holds readably. A5 is marked, since that is what
    // the page is drawn as.
    EXPECT_TRUE(ui::hasClass(segment("Size", "A5"), "on"));

    // A radio parameter: the stored value marked, none for one that is not an option.
    setPage({{"templateId", "hex"}, {"params", {{"orientation", "flat"}}}});
    // The hex template has its own Orientation control. Passing the params panel as root picks it
    // over the format's control of the same name.
    EXPECT_TRUE(segment("Orientation", "Flat", find("params"))->isChecked());
    setPage({{"params", {{"orientation", "round"}}}});
    // "round" is not one of the options, so none of the segments is marked.
    for (QAbstractButton* b : segments("Orientation", find("params"))->buttons())
        EXPECT_FALSE(ui::hasClass(b, "on")) << b->text().toStdString();
    click(segment("Orientation", "Pointy", find("params")));
    EXPECT_EQ(param("orientation"), "pointy");
}

// Picks an entry of the size list as a person does: the list opened, the entry marked with
// the keys, Enter.
void chooseInList(QComboBox* list, const QString& text) {
    // ASSERT in a void helper only returns from the helper; the calling test then continues with
    // the page unchanged.
    ASSERT_TRUE(list);
    // findText needs the entry's exact text; -1 fails the assertion and names the missing entry.
    const int row = list->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    list->setFocus(Qt::TabFocusReason);
    list->showPopup();
    QAbstractItemView* items = list->view();
    // Setting the popup view's current index and pressing Return there chooses the entry as a user
    // would. Events are processed after that so the page update lands before the caller checks it.
    items->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(items, Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(Inspector, EverySizeOfTheListReachesThePageAndItsNameShows) {
    struct Case {
        const char* entry;
        const char* format;
        double width, height;  // portrait
        const char* device;    // "" for none
        const char* meta;
    };
    // The reMarkable 2's size in millimetres comes from its 1404 by 1872 pixels at 226 pixels per
    // inch, computed by deviceLengthMm.
    const double rm2w = deviceLengthMm(1404, 226), rm2h = deviceLengthMm(1872, 226);
    const Case cases[] = {
        {"A6", "a6", 105, 148, "", "A6 \u00B7 Portrait"},
        {"B5", "b5", 176, 250, "", "B5 \u00B7 Portrait"},
        {"Letter", "letter", 215.9, 279.4, "", "Letter \u00B7 Portrait"},
        {"Half Letter", "halfletter", 139.7, 215.9, "", "Half Letter \u00B7 Portrait"},
        {"Device: reMarkable 2", "custom", rm2w, rm2h, "remarkable2",
         "reMarkable 2 \u00B7 Portrait"},
        {"Device: Kindle Scribe", "custom", deviceLengthMm(1860, 300), deviceLengthMm(2480, 300),
         "kindle-scribe", "Kindle Scribe \u00B7 Portrait"},
        {"A4", "a4", 210, 297, "", "A4 \u00B7 Portrait"},
    };
    auto* list = find<QComboBox>("size-choice");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->accessibleName(), "Paper size");
    for (const Case& c : cases) {
        // The undo count before the choice; each entry must add exactly one step.
        const std::size_t steps = history->undoSteps();
        chooseInList(list, QString::fromUtf8(c.entry));
        const PaperSize paper = page().paperSize();
        EXPECT_EQ(paper.format, c.format) << c.entry;
        EXPECT_NEAR(paper.width, c.width, 1e-9) << c.entry;
        EXPECT_NEAR(paper.height, c.height, 1e-9) << c.entry;
        // A named paper size has no device, so the empty id stands for none; a tablet entry yields
        // its device id.
        const auto device = pageDevice(page());
        EXPECT_EQ(device ? device->id : std::string(), c.device) << c.entry;
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.entry;
        EXPECT_EQ(list->currentText(), QString::fromUtf8(c.entry));
        // The custom-size fields stay hidden for named sizes and device entries alike.
        EXPECT_FALSE(find("custom-size")->isVisibleTo(view.get())) << c.entry;
        QStringList texts;
        for (const QLabel* l : view->findChildren<QLabel*>())
            if (l->isVisibleTo(view.get())) texts << l->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.meta))) << c.entry;
    }
    // From a tablet back to a named size: the screen's members go with it.
    chooseInList(list, "Device: reMarkable 2");
    click(segment("Size", "A5"));
    // After a device entry, clicking A5 must leave data equal to withPaperSize applied for a5. The
    // device and width members are removed, not just overwritten.
    EXPECT_EQ(page().data().dump(), withPaperSize(page(), "a5").data().dump());
    EXPECT_FALSE(page().has("device"));
    EXPECT_FALSE(page().has("width"));
    EXPECT_EQ(list->currentText(), "A5");
}

TEST_F(Inspector, CustomSizeFieldsClampApplyOnEnterAndRestoreOnEscape) {
    // A Letter page in landscape, so choosing Custom can show that both the size and the
    // orientation carry over.
    setPage({{"format", "letter"}, {"orientation", "landscape"}});
    auto* list = find<QComboBox>("size-choice");
    chooseInList(list, "Custom");
    // Custom starts from the size the page had; the orientation stays.
    EXPECT_EQ(page().paperSize(), (PaperSize{"custom", 215.9, 279.4}));
    EXPECT_TRUE(page().landscape());
    ASSERT_TRUE(find("custom-size")->isVisibleTo(view.get()));
    QDoubleSpinBox* width = nullptr;
    QDoubleSpinBox* height = nullptr;
    // The spin box named Width goes to width and every other one to height.
    for (auto* f : find("custom-size")->findChildren<QDoubleSpinBox*>())
        (f->accessibleName() == "Width" ? width : height) = f;
    ASSERT_TRUE(width && height);
    // Choosing Custom puts focus in the width field.
    EXPECT_EQ(width->window()->focusWidget(), width) << "the width is there to be typed";

    const struct {
        const char* name;
        bool widthField;
        const char* typed;
        double width, height;
    } cases[] = {
        {"a width as typed", true, "180", 180, 279.4},
        {"hundredths kept, thousandths rounded", false, "240.456", 180, 240.46},
        {"below the least: the least", true, "20", 50, 240.46},
        {"beyond the most: the most", false, "2500", 50, 1000},
        {"the most exactly", true, "1000", 1000, 1000},
    };
    for (const auto& c : cases) {
        // The cases build on one another. Width 180 comes first. Height 240.456 rounds to 240.46.
        // Width 20 is clamped up to 50, height 2500 down to 1000, and width 1000 is accepted
        // exactly.
        QDoubleSpinBox* field = c.widthField ? width : height;
        const std::size_t steps = history->undoSteps();
        const Page typedOn = page();
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        // Typing alone changes nothing on the page; only Return applies the value.
        EXPECT_EQ(page(), typedOn) << c.name << ": nothing before Enter";
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(page().paperSize(), (PaperSize{"custom", c.width, c.height})) << c.name;
        // Each accepted value is exactly one undo step.
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.name << ": one step per value";
    }

    // Typing changes nothing until Enter; Escape puts the page's value back.
    const Page before = page();
    width->setFocus(Qt::TabFocusReason);
    width->selectAll();
    // Typing 77 is not applied. Escape then puts the page's 1000 back in the field, and Return
    // after that applies nothing.
    QTest::keyClicks(width, "77");
    EXPECT_EQ(page(), before);
    QTest::keyClick(width, Qt::Key_Escape);
    EXPECT_EQ(width->value(), 1000);
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(page(), before) << "Enter after Escape applies nothing new";

    // One undo takes back one value.
    document->undo();
    // One undo takes back only the last case, width 1000, so the width returns to 50 and the
    // height stays 1000.
    EXPECT_EQ(page().paperSize(), (PaperSize{"custom", 50, 1000}));
    EXPECT_EQ(width->value(), 50) << "the fields follow the page";
}

TEST_F(Inspector, TheKeyboardReachesAndWorksEveryControl) {
    // Dots with the border on, so the border's colour row is among the controls that Tab must
    // reach.
    setPage({{"templateId", "dots"}, {"params", {{"border", 1}}}});
    auto* first = findShown<ui::TemplateCard>("template-card").front();
    first->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Tabs at most 60 times from the first card, recording the focused widget's accessible name
    // each time. It stops when no widget has focus or focus leaves the settings panel; the cap
    // ends a focus loop.
    for (int i = 0; i < 60 && QApplication::focusWidget(); ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!settingsPanel()->isAncestorOf(f)) break;
        reached << accessible(f)->text(QAccessible::Name);
        key(Qt::Key_Tab);
    }
    // These names come from cards, arrangement segments, sliders, toggles, swatches, the ink's hex
    // field and colour button, and the size and orientation segments.
    for (const char* name : {"Blank", "Music staff", "Square", "Staggered", "Spacing", "Dot size",
                             "Snap margin to fit", "Area border", "Brick red, #B8421F",
                             "White, #FFFFFF", "Near black, #1A1A1A", "Ink color, hex code",
                             "Ink color, other colour\u2026", "A5", "A4", "Portrait", "Landscape"})
        EXPECT_TRUE(reached.contains(name)) << name << " in " << reached.join('|').toStdString();
    // Dots draw nothing at the line weight: its slider is passed over, disabled.
    EXPECT_FALSE(reached.contains("Line weight")) << reached.join('|').toStdString();

    // Enter on a card picks it, space on a segment chooses it, Enter on a swatch too.
    card("Grid")->setFocus(Qt::TabFocusReason);
    // Return on a focused card picks its template.
    key(Qt::Key_Return);
    EXPECT_EQ(page().templateId(), "grid");
    segment("Size", "A4")->setFocus(Qt::TabFocusReason);
    // Space on a focused segment chooses it.
    key(Qt::Key_Space);
    EXPECT_EQ(page().format(), "a4");
    swatches("Ink color")->swatches()[1]->setFocus(Qt::TabFocusReason);
    // Key_Enter, the keypad key, as distinct from Return, also chooses a focused swatch: the
    // second ink, #8C8C8C.
    key(Qt::Key_Enter);
    EXPECT_EQ(page().ink(), "#8C8C8C");
    toggle("Snap to fit")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(param("snap"), 0);
}

TEST_F(Inspector, TheNamingFormSavesAStyle) {
    setPage({{"name", "Warm dots page"}});
    // A lambda called in place, returning the visible "＋ Save as template" button or null.
    auto* open = [&]() -> QAbstractButton* {
        for (auto* b : view->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(view.get()) &&
                b->text() == QString::fromUtf8("\uFF0B Save as template"))
                return b;
        return nullptr;
    }();
    ASSERT_TRUE(open);
    click(open);
    auto* field = find<QLineEdit>("tmpl-name-input");
    ASSERT_TRUE(field && field->isVisible());
    // The form opens with the page's name filled in, shows its placeholder and takes focus.
    EXPECT_EQ(field->text(), "Warm dots page");
    EXPECT_EQ(field->placeholderText(), "Template name");
    EXPECT_EQ(QApplication::focusWidget(), field);
    QAbstractButton* save = nullptr;
    // Every visible button reading "Save" is checked, and the last one found is kept.
    for (auto* b : view->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(view.get()) && b->text() == "Save") save = b;
    ASSERT_TRUE(save);

    // Emptied with Backspace: no page goes, Save is disabled and Enter does nothing.
    const std::size_t pages = store->pages().size();
    // The cursor is moved to the end and 20 Backspaces empty the 14-character name. No page is
    // deleted, so the keys stayed in the field.
    field->end(false);
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(store->pages().size(), pages);
    EXPECT_FALSE(save->isEnabled());
    // Spaces only still leave Save disabled. Return then keeps the form open and stores nothing.
    QTest::keyClicks(field, "   ");
    EXPECT_FALSE(save->isEnabled());
    key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(library->items().empty());

    // Escape closes it without saving; opening again starts from the page's name.
    key(Qt::Key_Escape);
    // Escape closes the form without saving, and the opening button shows again.
    settle();
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(open->isVisible());
    EXPECT_TRUE(library->items().empty());
    click(open);
    // Reopening the form starts again from the page's name.
    EXPECT_EQ(field->text(), "Warm dots page");
    field->clear();
    // The padded name enables Save; it is stored trimmed, as "Warm dots".
    QTest::keyClicks(field, "  Warm dots  ");
    EXPECT_TRUE(save->isEnabled());
    // The library changes on the thread that writes its storage, never the window's.
    std::mutex mutex;
    // The listener may run on another thread, so the recorded thread ids are guarded by a mutex.
    std::vector<std::thread::id> writers;
    Subscription watching = library->subscribe([&] {
        const std::lock_guard lock(mutex);
        writers.push_back(std::this_thread::get_id());
    });
    key(Qt::Key_Return);
    // The form closes as soon as Return is pressed, before the write has finished.
    EXPECT_FALSE(field->isVisible()) << "the form closes at once";
    settle();
    // Dropping the subscription before reading writers means no later notification can append
    // while the vector is read.
    watching.reset();
    // Exactly one notification came, and it came from a thread other than the test's.
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_NE(writers[0], std::this_thread::get_id());
    ASSERT_EQ(library->items().size(), 1u);
    EXPECT_EQ(library->items()[0].name(), "Warm dots");
    // The style records the page's template, grid.
    EXPECT_EQ(library->items()[0].templateId(), "grid");
    EXPECT_EQ(view->toastMessage(), "Template saved");
    EXPECT_FALSE(field->isVisible());

    // Cancel closes it; a second style goes last, and the Templates tab lists both in order.
    click(open);
    // A lambda called in place that finds the visible Cancel button, cast so both returns have the
    // same type.
    click([&] {
        for (auto* b : view->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(view.get()) && b->text() == "Cancel") return b;
        return static_cast<QAbstractButton*>(nullptr);
    }());
    EXPECT_FALSE(field->isVisible());
    click(open);
    field->setText("Second");
    click(save);
    settle();
    openTemplatesTab();
    // Styles are listed in the order they were saved.
    EXPECT_EQ(cardNames(), (QStringList{"Warm dots", "Second"}));
}

TEST_F(Inspector, SavedStylesApplyAndDelete) {
    // The style carries an id of "x" and a name of "ignored". Applying it must keep the target
    // page's id and give it the style's name instead.
    const Page a4Landscape{{{"id", "x"},
                            {"templateId", "persp2"},
                            {"name", "ignored"},
                            {"format", "a4"},
                            {"orientation", "landscape"},
                            {"color", "#1A1A1A"},
                            {"bg", "#1A1A1A"},
                            {"weight", 0.35},
                            {"params", {{"rays", 30}, {"leadingEdge", 1}}}}};
    openTemplatesTab();
    // With no styles saved yet, the empty text shows under the tab's introduction.
    ASSERT_TRUE(find<QLabel>("tmpl-empty"));
    EXPECT_TRUE(find<QLabel>("tmpl-empty")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QLabel>("tmpl-empty")->text().contains("No templates yet."));
    EXPECT_TRUE(find<QLabel>("tmpl-intro")->text().contains("they persist across projects."));

    library->save("Night study", a4Landscape);
    library->save("Plain", Page{{{"templateId", "grid"}}});
    settle();
    EXPECT_EQ(cardNames(), (QStringList{"Night study", "Plain"}));
    EXPECT_FALSE(find<QLabel>("tmpl-empty")->isVisibleTo(view.get()));
    // The list reports the List role, and each card reports a Button described as "Apply to page".
    EXPECT_EQ(libraryCards()->role(), QAccessible::List);
    for (const QString name : {"Night study", "Plain"}) {
        EXPECT_EQ(libraryCard(name)->text(QAccessible::Description), "Apply to page");
        EXPECT_EQ(libraryCard(name)->role(), QAccessible::Button);
    }
    // The thumbnail at the card's left draws the style: a dark sheet fills the middle of its
    // 34 x 48 box.
    view->thumbnails().waitForAll();
    // The card's top-left is mapped into the view, moved 8 px in, then moved by half of the 34 by
    // 48 box to reach its centre. A 5 by 5 grab there must be dark at its centre, from the style's
    // #1A1A1A paper.
    QApplication::processEvents();
    const QRect card = libraryCard("Night study")->rect();
    const QPoint thumbCentre = view->mapFromGlobal(card.topLeft()) + QPoint(8 + 34 / 2, 8 + 48 / 2);
    const QImage shot = view->grab(QRect(thumbCentre - QPoint(2, 2), QSize(5, 5))).toImage();
    EXPECT_LT(shot.pixelColor(2, 2).lightness(), 60);

    // Applied to an A5 portrait page: everything but the page's id comes from the style.
    setPage({{"format", "a5"}, {"orientation", "portrait"}});
    // The page's id before any apply; every way must leave it unchanged.
    const std::optional<std::string> id = page().id();
    struct Way {
        const char* name;
        std::function<void(QAccessibleInterface*)> apply;
    };
    // The keyboard comes to the first card, "Night study", with Tab.
    const Way ways[] = {
        {"click", [&](QAccessibleInterface* c) { clickOn(c); }},
        {"Enter",
         [&](QAccessibleInterface*) {
             // The Enter and space ways ignore the card argument; Tab focus into the list lands on
             // its first card, Night study.
             styleList()->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Return);
         }},
        {"space",
         [&](QAccessibleInterface*) {
             styleList()->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Space);
         }},
        {"assistive technology",
         [&](QAccessibleInterface* c) {
             // The card's press action, as assistive technology would trigger it.
             c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    for (const Way& w : ways) {
        // Before each way, the page is reset to a plain dots page named "p". Every member must
        // then come from the style again, not from the previous apply.
        store->updatePage(Page{{{"id", *id}, {"templateId", "dots"}, {"name", "p"}}});
        w.apply(libraryCard("Night study"));
        EXPECT_EQ(page().id(), id) << w.name;
        EXPECT_EQ(page().format(), "a4") << w.name;
        EXPECT_TRUE(page().landscape()) << w.name;
        EXPECT_EQ(page().name(), "Night study") << w.name;
        EXPECT_EQ(page().templateId(), "persp2") << w.name;
        EXPECT_EQ(page().lineWeight(), 0.35) << w.name;
        EXPECT_EQ(page().params(), (Json{{"rays", 30}, {"leadingEdge", 1}})) << w.name;
        EXPECT_EQ(view->toastMessage(), "Applied: Night study") << w.name;
    }
    // A member the style lacks is not carried over from the page either.
    clickOn(libraryCard("Plain"));
    // Plain has no colour or format. The page loses its colour, and format() reads a5 once the
    // style's missing format leaves the page with none.
    EXPECT_FALSE(page().has("color"));
    EXPECT_EQ(page().format(), "a5");
    EXPECT_EQ(page().params(), Json::object());
    EXPECT_EQ(view->toastMessage(), "Applied: Plain");

    // Without a selection: "—", and a click does nothing.
    store->select("nope");
    settle();
    const std::vector<Page> before = store->pages();
    for (const QString name : {"Night study", "Plain"})
        EXPECT_EQ(libraryCard(name)->text(QAccessible::Description), QString::fromUtf8("\u2014"));
    // The toast is cleared first, so an earlier message cannot satisfy the empty check below.
    view->notify("");
    clickOn(libraryCard("Night study"));
    EXPECT_EQ(store->pages(), before);
    EXPECT_EQ(view->toastMessage(), "");

    // The delete button removes without applying; the last one leaves the empty text.
    store->select(store->pages()[0].id());
    // The page before deleting; deleting a style must not apply it.
    const Page current = page();
    for (const QString name : {"Night study", "Plain"}) {
        QAccessibleInterface* del = deleteButton(name);
        ASSERT_TRUE(del);
        EXPECT_EQ(del->role(), QAccessible::Button);
        EXPECT_EQ(del->text(QAccessible::Name), "Delete template");
        // The pointer resting on it tells what it does.
        QWidget* viewport = styleList()->viewport();
        const QPoint at = viewport->mapFromGlobal(del->rect().center());
        // A tooltip event at the delete button's centre, sent to the viewport as a resting pointer
        // would cause.
        QHelpEvent help(QEvent::ToolTip, at, del->rect().center());
        QApplication::sendEvent(viewport, &help);
        EXPECT_EQ(QToolTip::text(), "Delete template");
        // The tooltip is hidden so the next style's check reads a fresh one.
        QToolTip::hideText();
        clickOn(del);
        settle();
        EXPECT_EQ(view->toastMessage(), "Template deleted");
        EXPECT_FALSE(libraryCard(name));
        EXPECT_EQ(page(), current);
    }
    EXPECT_TRUE(library->items().empty());
    EXPECT_TRUE(find<QLabel>("tmpl-empty")->isVisibleTo(view.get()));
    // Deleting both styles writes an empty JSON array under kTemplatesKey.
    EXPECT_EQ(storage->get(kTemplatesKey), "[]");
}

TEST_F(Inspector, TheKeyboardGoesFromCardToDeleteButtonToTheNextCard) {
    // Three styles, all made from the current page.
    for (const char* name : {"One", "Two", "Three"})
        library->save(name, page());
    openTemplatesTab();
    // The window must be active before focus moves, so the focused states read below reflect real
    // keyboard focus.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // What the keyboard is on, as assistive technology tells it.
    const auto focused = [&]() -> QString {
        // Returns an empty string when the list lacks focus. It returns a card's name when the
        // card is focused and "name / Delete template" when its delete button is. It returns
        // "nothing" when the list has focus but no part of it does.
        if (!styleList()->hasFocus()) return {};
        QAccessibleInterface* cards = libraryCards();
        for (int i = 0; i < cards->childCount(); ++i) {
            QAccessibleInterface* card = cards->child(i);
            if (card->state().focused) return card->text(QAccessible::Name);
            if (card->child(0)->state().focused)
                return card->text(QAccessible::Name) + " / " +
                       card->child(0)->text(QAccessible::Name);
        }
        return "nothing";
    };
    styleList()->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // Six Tabs visit each card and then its delete button, in list order; the sixth Tab leaves the
    // list.
    for (int i = 0; i < 6; ++i) {
        visited << focused();
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (QStringList{"One", "One / Delete template", "Two", "Two / Delete template",
                                    "Three", "Three / Delete template"}));
    EXPECT_FALSE(styleList()->hasFocus()) << "past the last button the keyboard leaves the list";
    // Back in from below, on the last delete button; Enter there deletes, and applies nothing.
    styleList()->setFocus(Qt::BacktabFocusReason);
    // Focus coming in from below lands on Three's delete button. The first Backtab goes to Three,
    // and the second goes to Two's delete button.
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "Two / Delete template");
    const Page before = page();
    // Return on the delete button removes Two and leaves the page as it was.
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cardNames(), (QStringList{"One", "Three"}));
    EXPECT_EQ(view->toastMessage(), "Template deleted");
    EXPECT_EQ(page(), before);
    // The keyboard stays where the card was.
    EXPECT_EQ(focused(), "Three");
    // The arrows go from card to card, and move no page.
    const std::string selected = *page().id();
    // Two is gone, so Up from Three reaches One. Up at the first card stays there, and Down goes
    // back to Three; the selected page never changes.
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), "One");
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), "One");
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), "Three");
    EXPECT_EQ(page().id(), selected);
}

TEST_F(Inspector, ALongLibraryDrawsOnlyTheCardsInView) {
    std::vector<UserTemplate> styles;
    // Two thousand dark blank styles are appended in one call.
    for (int i = 0; i < 2000; ++i)
        styles.push_back(makeUserTemplate("Style " + std::to_string(i + 1),
                                          Page{{{"templateId", "blank"}, {"bg", "#1A1A1A"}}}));
    ASSERT_TRUE(library->append(std::move(styles)));
    // Counts taken before the tab opens, so the checks below measure only what the tab adds.
    const int before = view->thumbnails().drawnCount();
    const auto widgets = view->findChildren<QWidget*>().size();
    openTemplatesTab();
    view->thumbnails().waitForAll();
    QApplication::processEvents();
    ASSERT_EQ(cardNames().size(), 2000);
    EXPECT_EQ(cardNames().back(), "Style 2000");
    // Memory follows what is on screen: the tab made no widget per style.
    EXPECT_LT(view->findChildren<QWidget*>().size(), widgets + 60);
    // Between 4 and 29 thumbnails drawn means only the cards in view were drawn, not all 2000.
    const int drawn = view->thumbnails().drawnCount() - before;
    EXPECT_GT(drawn, 3);
    EXPECT_LT(drawn, 30);

    // Scrolled to the end, the last card gets its picture.
    auto* body = find<QAbstractScrollArea>("right-body");
    // The right body is scrolled to its end. Events are processed and thumbnails awaited twice,
    // before and after drawing.
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    QApplication::processEvents();
    view->thumbnails().waitForAll();
    QApplication::processEvents();
    QAccessibleInterface* last = libraryCard("Style 2000");
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->state().invisible);
    const QPoint thumbCentre =
        view->mapFromGlobal(last->rect().topLeft()) + QPoint(8 + 34 / 2, 8 + 48 / 2);
    // The last card's thumbnail centre is dark, from its #1A1A1A paper.
    EXPECT_LT(view->grab(QRect(thumbCentre, QSize(1, 1))).toImage().pixelColor(0, 0).lightness(),
              60);
    // After scrolling, the total drawn stays below twice the first count plus 2, so only about one
    // more screen of cards was drawn.
    EXPECT_LT(view->thumbnails().drawnCount() - before, 2 * drawn + 2);
}

TEST_F(Inspector, TheLibraryIsSharedWithOtherPrograms) {
    // Another program on the same storage, as `velmo styles import` is.
    KvStore other(dir / "storage.db");
    // Each import opens a transaction on the second store, appends through a second library on it,
    // and commits, the way another program would.
    const auto importStyle = [&](const std::string& name) {
        KvStore::Transaction step(other);
        UserTemplateLibrary outside(other);
        ASSERT_TRUE(outside.append({makeUserTemplate(name, Page{{{"templateId", "hex"}}})}));
        ASSERT_TRUE(step.commit());
    };
    library->save("Mine", page());
    openTemplatesTab();
    settle();
    importStyle("Imported");
    // The window has not read the storage again, so the import is not listed yet.
    EXPECT_EQ(cardNames(), QStringList{"Mine"});
    // Coming back to the window shows it.
    QEvent activate(QEvent::WindowActivate);
    // A window activation event makes the list read the stored styles again.
    QApplication::sendEvent(view.get(), &activate);
    settle();
    EXPECT_EQ(cardNames(), (QStringList{"Mine", "Imported"}));

    // A save and a delete read the stored list afresh: nothing imported meanwhile is lost.
    importStyle("Second import");
    // Saving reads the stored list first, so "Second import" stays, and the save reports that it
    // was stored.
    EXPECT_TRUE(library->save("Mine too", page()).stored);
    importStyle("Third import");
    clickOn(deleteButton("Mine"));
    settle();
    // Deleting Mine also reads the list afresh, so "Third import" is not lost.
    EXPECT_EQ(cardNames(), (QStringList{"Imported", "Second import", "Mine too", "Third import"}));
    const auto storedNames = [&] {
        // Reads the names through a library on the second store, so the check shows what is
        // actually stored, not the window's copy.
        const UserTemplateLibrary outside(other);
        std::vector<std::string> names;
        for (const UserTemplate& t : outside.items())
            names.push_back(t.name());
        return names;
    };
    std::vector<std::string> stored = storedNames();
    EXPECT_EQ(stored,
              (std::vector<std::string>{"Imported", "Second import", "Mine too", "Third import"}));

    // While another program holds the storage, a save says so instead of claiming it was
    // kept; the style stays listed and is stored with the next change that gets through.
    view->setActiveTab(ui::EditorView::Tab::Page);
    {
        // While the other store holds a transaction, the window's save cannot write.
        KvStore::Transaction holding(other);
        ASSERT_TRUE(holding.active());
        for (auto* b : view->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(view.get()) &&
                b->text() == QString::fromUtf8("\uFF0B Save as template"))
                click(b);
        find<QLineEdit>("tmpl-name-input")->setText("While locked");
        key(Qt::Key_Return);
        settle();
        EXPECT_TRUE(view->toastMessage().startsWith("Template not stored: "))
            << view->toastMessage().toStdString();
        EXPECT_TRUE(view->toastMessage().contains("another running copy"))
            << view->toastMessage().toStdString();
        // The refused style is still listed in memory, and reload keeps it there.
        EXPECT_EQ(library->items().back().name(), "While locked");
        library->reload();  // the window activated meanwhile: the style is not dropped
        EXPECT_EQ(library->items().back().name(), "While locked");
    }
    // Removing an id that does not exist still writes the list once the lock is gone, and that
    // write carries the style saved while locked.
    EXPECT_TRUE(library->remove("no such id").stored);
    EXPECT_EQ(storedNames().back(), "While locked");
}

// --- the selected pages together ---

// Three grid pages, two alike and one with another ink, weight and spacing, all selected
// with the first current.
void selectThreeGrids(ProjectStore& s) {
    // A and B share ink #7AA5D2, weight 0.2 and spacing 5. C has #1A1A1A, 0.35 and 7. D is a dots
    // page outside the selection.
    const Json same = {{"color", "#7AA5D2"}, {"weight", 0.2}, {"params", {{"spacing", 5}}}};
    Json other = {{"color", "#1A1A1A"}, {"weight", 0.35}, {"params", {{"spacing", 7}}}};
    s.loadProject({"three",
                   {page("A", "grid", same), page("B", "grid", same), page("C", "grid", other),
                    page("D", "dots")}});
    // A is the current page, and A, B and C are selected.
    s.selectPages("A", {"A", "B", "C"});
    QApplication::processEvents();
}

TEST_F(Inspector, ControlsShowWhereTheSelectedPagesDiffer) {
    selectThreeGrids(*store);
    // The inks differ, so the row shows mixed and marks no swatch. The paper is alike on all three
    // pages.
    EXPECT_TRUE(swatches("Ink color")->mixed());
    for (ui::Swatch* s : swatches("Ink color")->swatches())
        EXPECT_FALSE(s->isOn()) << s->colour();
    EXPECT_FALSE(swatches("Paper color")->mixed());
    EXPECT_EQ(slider("Line weight")->readout(), "Mixed");
    EXPECT_EQ(slider("Spacing")->readout(), "Mixed");
    // No page stores a margin, so every page draws with the default 10 mm, and the readout shows
    // it.
    EXPECT_EQ(slider("Margin")->readout(), "10 mm") << "alike on every page";
    EXPECT_EQ(find<ui::Section>("section")->accessibleName(), "Template");

    // A page of another template: the template differs, the grid's parameters do not.
    store->selectPages("A", {"A", "D"});
    QApplication::processEvents();
    // A grid and D dots: the badge reads Mixed and no card is marked. Spacing reads A's 5 mm,
    // since D's template does not bring grid parameters into the comparison.
    EXPECT_EQ(find<QLabel>("badge")->text(), "Mixed");
    for (ui::TemplateCard* c : findShown<ui::TemplateCard>("template-card"))
        EXPECT_FALSE(c->isOn()) << c->text().toStdString();
    EXPECT_EQ(slider("Spacing")->readout(), "5 mm");

    // One page alone shows its own values again.
    store->select("C");
    QApplication::processEvents();
    // With only C selected, its own ink and 0.35 mm weight show again.
    EXPECT_FALSE(swatches("Ink color")->mixed());
    EXPECT_EQ(slider("Line weight")->readout(), "0.35 mm");
    EXPECT_EQ(find<QLabel>("badge")->text(), "Grid");
}

TEST_F(Inspector, AToggleShowsWhereTheSelectedPagesDifferUntilClicked) {
    struct Case {
        const char* name;
        Json borders[3];  // "border" of A, B and C; null: not stored (the default, off)
        bool mixed;
    };
    // A missing border counts as the default off, so off stored beside off missing is not mixed.
    const Case cases[] = {
        {"on and off", {1, 0, 1}, true},
        {"off stored and off by default", {0, nullptr, 0}, false},
        {"all on", {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        std::vector<Page> pages;
        // A, B and C get the case's border, with none stored for a null; D stores border 0 and is
        // never selected.
        for (int i = 0; i < 3; ++i) {
            Json params = Json::object();
            if (!c.borders[i].is_null()) params["border"] = c.borders[i];
            pages.push_back(
                testing::page(std::string(1, char('A' + i)), "dots", {{"params", params}}));
        }
        pages.push_back(testing::page("D", "dots", {{"params", {{"border", 0}}}}));
        store->loadProject({"toggles", pages});
        // B is current. The mixed state comes from the selection as a whole, not from B alone.
        store->selectPages("B", {"A", "B", "C"});
        QApplication::processEvents();
        ui::ToggleSwitch* border = toggle("Area border");
        ASSERT_TRUE(border) << c.name;
        EXPECT_EQ(border->isMixed(), c.mixed) << c.name;
        EXPECT_EQ(ui::hasClass(border, "mixed"), c.mixed) << c.name;
        const QAccessible::State state = accessible(border)->state();
        // Mixed is reported through checkStateMixed, and a mixed toggle reports neither checked
        // nor pressed.
        EXPECT_EQ(bool(state.checkStateMixed), c.mixed) << c.name;
        if (c.mixed) {
            EXPECT_FALSE(state.checked) << c.name;
            EXPECT_FALSE(state.pressed) << c.name;
        }
    }

    // Clicked while mixed: on for every selected page, one step; the mark goes.
    store->loadProject(
        {"toggles",
         {testing::page("A", "dots", {{"params", {{"border", 1}}}}),
          testing::page("B", "dots", {{"params", {{"border", 0}}}}), testing::page("C", "dots")}});
    // A is on and B is off, both selected; C is left out.
    store->selectPages("B", {"A", "B"});
    QApplication::processEvents();
    ui::ToggleSwitch* border = toggle("Area border");
    ASSERT_TRUE(border && border->isMixed());
    const std::size_t steps = history->undoSteps();
    // One click while mixed turns the border on for both selected pages in one undo step. C still
    // stores no border.
    click(border);
    EXPECT_EQ(store->pages()[0].params()["border"], 1);
    EXPECT_EQ(store->pages()[1].params()["border"], 1);
    EXPECT_FALSE(store->pages()[2].params().contains("border")) << "not selected";
    EXPECT_EQ(history->undoSteps(), steps + 1);
    EXPECT_FALSE(border->isMixed());
    EXPECT_TRUE(border->isOn());
    EXPECT_FALSE(accessible(border)->state().checkStateMixed);
    // Undo brings back the differing values, and with them the mixed mark.
    trigger("undo");
    EXPECT_TRUE(toggle("Area border")->isMixed()) << "undo shows the difference again";
}

TEST_F(Inspector, AChangeReachesEverySelectedPageInOneStep) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool(const Page&)> changed;
        const char* label;
    };
    // Each case names the undo label it must leave. End sets the weight to the grid's top of 0.6,
    // and Home sets the spacing to the schema's minimum.
    const Case cases[] = {
        {"ink", [this] { click(swatches("Ink color")->swatches()[2]); },
         [](const Page& p) { return p.ink() == inkPalette[2]; }, "Change ink"},
        {"paper", [this] { click(swatches("Paper color")->swatches()[1]); },
         [](const Page& p) { return p.paper() == paperPalette[1]; }, "Change paper"},
        {"size", [this] { click(segment("Size", "A4")); },
         [](const Page& p) { return p.format() == "a4"; }, "Change size"},
        {"orientation", [this] { click(segment("Orientation", "Landscape")); },
         [](const Page& p) { return p.landscape(); }, "Change orientation"},
        {"weight by key",
         [this] {
             slider("Line weight")->input()->setFocus();
             key(Qt::Key_End);
         },
         [](const Page& p) { return p.lineWeight() == 0.6; }, "Change line weight"},
        {"spacing by key",
         [this] {
             slider("Spacing")->input()->setFocus();
             key(Qt::Key_Home);
         },
         [](const Page& p) {
             return p.params()["spacing"] == findTemplate("grid")->paramSchema[0].min;
         },
         "Change Spacing"},
        {"template", [this] { click(card("Blank")); },
         [](const Page& p) { return p.templateId() == "blank"; }, "Change template"},
    };
    for (const Case& c : cases) {
        // The three grids are loaded afresh for each case, so every change starts from the same
        // differing pages.
        selectThreeGrids(*store);
        const ProjectState before = store->state();
        const std::size_t steps = history->undoSteps();
        c.act();
        // Every selected page must show the change, whatever it held before; D must not.
        for (const char* id : {"A", "B", "C"}) {
            const auto& ps = store->pages();
            const auto it =
                std::find_if(ps.begin(), ps.end(), [&](const Page& p) { return p.id() == id; });
            EXPECT_TRUE(c.changed(*it)) << c.name << " " << id;
        }
        EXPECT_FALSE(c.changed(store->pages()[3])) << c.name << ": D is not selected";
        // All three pages change in one undo step, and undo restores the whole project state.
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.name;
        EXPECT_EQ(history->undoLabel(), c.label) << c.name;
        // Set: the control shows one value again.
        if (std::string(c.name) == "ink") {
            EXPECT_FALSE(swatches("Ink color")->mixed());
        }
        trigger("undo");
        EXPECT_EQ(store->state(), before) << c.name;
    }
}

TEST_F(Inspector, ASavedStyleAppliesToEverySelectedPage) {
    // The style holds only a template and an ink.
    library->save("Night", Page{{{"templateId", "lineSingle"}, {"color", "#1A1A1A"}}});
    selectThreeGrids(*store);
    openTemplatesTab();
    clickOn(libraryCard("Night"));
    // Every selected page takes the style's template and name, while A, B and C keep their own
    // ids.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store->pages()[static_cast<std::size_t>(i)].templateId(), "lineSingle") << i;
        EXPECT_EQ(store->pages()[static_cast<std::size_t>(i)].name(), "Night") << i;
        EXPECT_EQ(store->pages()[static_cast<std::size_t>(i)].id(), std::string(1, 'A' + i));
    }
    EXPECT_EQ(store->pages()[3].templateId(), "dots");
    // The apply is one undo step labelled after the style, and undo restores the earlier template.
    EXPECT_EQ(history->undoLabel(), "Apply Night");
    trigger("undo");
    EXPECT_EQ(store->pages()[2].templateId(), "grid");
}

TEST_F(Inspector, ReadOutsTakeTypedValues) {
    struct Case {
        const char* name;
        const char* control;
        const char* typed;
        Qt::Key end;
        Json stored;  // null: unchanged
    };
    // Line weight: 0.05 to 0.6 by 0.05 mm; the room's Size: 0.15 to 0.9 by 0.02, in %.
    const Case cases[] = {
        {"a value on the grid", "Line weight", "0.45", Qt::Key_Return, 0.45},
        {"with its unit and a comma", "Line weight", "0,25 mm", Qt::Key_Return, 0.25},
        {"off the step snaps", "Line weight", "0.33", Qt::Key_Return, 0.35},
        {"below the range", "Line weight", "0.001", Qt::Key_Return, 0.05},
        {"above the range", "Line weight", "7", Qt::Key_Return, 0.6},
        {"not a number", "Line weight", "thick", Qt::Key_Return, nullptr},
        {"Escape gives it up", "Line weight", "0.5", Qt::Key_Escape, nullptr},
        {"a percentage", "Size", "50", Qt::Key_Return, 0.51},
        {"a percentage with its sign", "Size", "45%", Qt::Key_Return, 0.45},
        {"a percentage above", "Size", "150", Qt::Key_Return, 0.89},
    };
    // Worked cases. "0.33" snaps to the nearest 0.05 step, 0.35. "0,25 mm" reads a comma as a
    // decimal point and drops the unit. "50" means 50% and lands on 0.15 + 18 * 0.02 = 0.51. "45%"
    // lands on 0.45, and "150" stops at 0.89.
    for (const Case& c : cases) {
        // A fresh one-page project for each case, weight 0.2 on the room template, so the cases do
        // not build on one another.
        store->loadProject({"one", {testing::page("A", "persp1Room", {{"weight", 0.2}})}});
        QApplication::processEvents();
        ui::SliderControl* s = slider(c.control);
        ASSERT_TRUE(s) << c.name;
        const bool weight = std::string(c.control) == "Line weight";
        // Reads the value the control stands for: the line weight for Line weight, otherwise the
        // stored size parameter.
        const auto value = [&]() -> Json {
            return weight ? Json(page().lineWeight()) : param("size");
        };
        const Json before = value();
        const std::size_t steps = history->undoSteps();
        QLineEdit* field = s->field();
        // Clicking the readout must give it focus for typing.
        click(field);
        EXPECT_TRUE(field->hasFocus()) << c.name;
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, c.end);
        // A refused entry or Escape changes neither the value nor the undo history. An accepted
        // one is exactly one step.
        if (c.stored.is_null()) {
            EXPECT_EQ(value(), before) << c.name;
            EXPECT_EQ(history->undoSteps(), steps) << c.name;
        } else {
            EXPECT_NEAR(value().get<double>(), c.stored.get<double>(), 1e-12) << c.name;
            EXPECT_EQ(history->undoSteps(), steps + 1) << c.name;
        }
        // The field shows the page's value again, as the slider does.
        EXPECT_EQ(field->text(), ui::sliderReadout(value().get<double>(), weight ? "mm" : "%"))
            << c.name;
        // The project still has its one page, so the keys typed in the field reached no page
        // command.
        EXPECT_EQ(store->pages().size(), 1u);
    }
}

// --- vanishing points typed in millimetres ---

ui::TypedLengthField* handleField(const ui::EditorView& view, const std::string& key,
                                  bool horizontal) {
    // Returns the first field for `key` on the given axis from any shown HandleFields, or null.
    for (auto* fields : findShown<ui::HandleFields>(&view, "vp-fields"))
        if (auto* f = fields->field(key, horizontal)) return f;
    return nullptr;
}

Handle handleOf(const Page& page, const std::string& key) {
    for (const Handle& h : pageHandles(page))
        if (h.key == key) return h;
    // ADD_FAILURE records a failure without ending the test, and a default Handle comes back so
    // the caller's checks still run.
    ADD_FAILURE() << "no handle " << key;
    return {};
}

TEST_F(Inspector, VanishingPointsTakeTypedMillimetres) {
    struct Case {
        const char* name;
        const char* templateId;
        const char* key;
        bool horizontal;
        const char* typed;
        Qt::Key end;
        std::optional<double> x, y;  // where the point is then; none: unchanged
    };
    // An A5 page with its 15 mm margin: the drawing area is 15 to 133 by 15 to 195 mm.
    const Case cases[] = {
        {"one point, across", "persp1", "vp", true, "40", Qt::Key_Return, 40, {}},
        {"one point, down, comma and unit",
         "persp1",
         "vp",
         false,
         "100,5 mm",
         Qt::Key_Return,
         {},
         100.5},
        {"one point held in the area", "persp1", "vp", true, "-50", Qt::Key_Return, 15, {}},
        {"the room's point within a tenth of the area",
         "persp1Room",
         "vp",
         true,
         "0",
         Qt::Key_Return,
         15 + 0.1 * 118,
         {}},
        {"two points: off the page as a drag takes it",
         "persp2",
         "vpL",
         true,
         "-30",
         Qt::Key_Return,
         -30,
         {}},
        {"two points: the horizon, held as a drag holds it",
         "persp2",
         "vpR",
         false,
         "1000",
         Qt::Key_Return,
         {},
         15 + 1.5 * 180},
        {"three points: the vertical point",
         "persp3",
         "vpV",
         false,
         "400",
         Qt::Key_Return,
         {},
         400},
        {"not a number is refused", "persp1", "vp", true, "far", Qt::Key_Return, {}, {}},
        {"infinity is refused", "persp3", "vpV", true, "inf", Qt::Key_Return, {}, {}},
        {"Escape gives it up", "persp2", "vpL", true, "12", Qt::Key_Escape, {}, {}},
    };
    // Worked cases: an A5 page's drawing area is 118 by 180 mm. -50 is held at 15, and the room's
    // point at 0 is held at 15 + 0.1 * 118 = 26.8. The horizon at 1000 is held at 15 + 1.5 * 180 =
    // 285. -30 and 400 are taken as typed.
    for (const Case& c : cases) {
        store->loadProject({"one", {testing::page("A", c.templateId)}});
        QApplication::processEvents();
        ui::TypedLengthField* field = handleField(*view, c.key, c.horizontal);
        ASSERT_TRUE(field) << c.name;
        const Handle before = handleOf(page(), c.key);
        // The field shows the point's coordinate on its axis, through millimetreReadout, before
        // anything is typed.
        EXPECT_EQ(field->text(), ui::millimetreReadout(c.horizontal ? before.x : before.y))
            << c.name;
        const std::size_t steps = history->undoSteps();
        click(field);
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, c.end);
        const Handle after = handleOf(page(), c.key);
        // A case moves the point when it gives any expected coordinate; otherwise both coordinates
        // must stay put, with no undo step.
        const bool moves = c.x || c.y;
        EXPECT_NEAR(after.x, c.x.value_or(before.x), 1e-9) << c.name;
        EXPECT_NEAR(after.y, c.y.value_or(before.y), 1e-9) << c.name;
        EXPECT_EQ(history->undoSteps(), steps + (moves ? 1 : 0)) << c.name;
        if (moves) {
            EXPECT_EQ(history->undoLabel(), "Move vanishing point") << c.name;
        }
        // The field shows where the point is now.
        EXPECT_EQ(field->text(), ui::millimetreReadout(c.horizontal ? after.x : after.y)) << c.name;
    }
    // Both horizon points share the horizon: the other one moved with it.
    store->loadProject({"one", {testing::page("A", "persp2")}});
    QApplication::processEvents();
    // Typing 100 in vpR's vertical field moves vpL's y as well, since both points sit on one
    // horizon. vpL's field shows the new value.
    ui::TypedLengthField* vprY = handleField(*view, "vpR", false);
    click(vprY);
    vprY->selectAll();
    QTest::keyClicks(vprY, "100");
    key(Qt::Key_Return);
    EXPECT_NEAR(handleOf(page(), "vpL").y, 100, 1e-9);
    EXPECT_EQ(handleField(*view, "vpL", false)->text(), "100 mm");
}

TEST_F(Inspector, VanishingPointFieldsFollowTheHandleAndAreNamedAfterIt) {
    store->loadProject({"one", {testing::page("A", "persp3")}});
    QApplication::processEvents();
    QStringList names;
    // For each point, the fields come across and then down, named after the handle and the edge
    // they measure from.
    for (const char* key : {"vpL", "vpR", "vpV"})
        for (bool horizontal : {true, false}) {
            ui::TypedLengthField* f = handleField(*view, key, horizontal);
            ASSERT_TRUE(f) << key;
            names << f->accessibleName();
            EXPECT_EQ(accessible(f)->role(), QAccessible::EditableText);
        }
    EXPECT_EQ(
        names,
        (QStringList{
            "Vanishing point VPL, from the left edge", "Vanishing point VPL, from the top edge",
            "Vanishing point VPR, from the left edge", "Vanishing point VPR, from the top edge",
            "Vanishing point VPV, from the left edge", "Vanishing point VPV, from the top edge"}));

    // The arrow keys on the handle move it; the fields show each step as it happens.
    store->loadProject({"one", {testing::page("A", "persp1")}});
    QApplication::processEvents();
    ui::HandleMarker* vp = nullptr;
    for (auto* m : findShown<ui::HandleMarker>("handle"))
        if (m->key() == "vp") vp = m;
    ASSERT_TRUE(vp);
    vp->setFocus(Qt::OtherFocusReason);
    const Handle start = handleOf(page(), "vp");
    // Shift with Left moves the focused handle 10 mm to the left. The across field shows the new x
    // at once, and the down field keeps y.
    QTest::keyClick(vp, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::processEvents();
    const Handle moved = handleOf(page(), "vp");
    EXPECT_NEAR(moved.x, start.x - 10, 1e-9);
    EXPECT_EQ(handleField(*view, "vp", true)->text(), ui::millimetreReadout(moved.x));
    EXPECT_EQ(handleField(*view, "vp", false)->text(), ui::millimetreReadout(start.y));

    // Another template without vanishing points has no such fields.
    store->loadProject({"one", {testing::page("A", "grid")}});
    QApplication::processEvents();
    // A grid page shows no vanishing point fields and no section for them.
    EXPECT_EQ(handleField(*view, "vp", true), nullptr);
    EXPECT_FALSE(headings().contains("Vanishing points"));
}

TEST_F(Inspector, ATypedVanishingPointReachesTheSelectedPagesOfTheCurrentTemplate) {
    // B lies elsewhere; C is A4, so the same fraction stands elsewhere in millimetres; D is
    // another template.
    store->loadProject(
        {"four",
         {testing::page("A", "persp1"), testing::page("B", "persp1", {{"params", {{"vpX", 0.25}}}}),
          testing::page("C", "persp1", {{"format", "a4"}}), testing::page("D", "persp2")}});
    // A sits at the default vpX and B at 0.25. The across values differ, so the field reads Mixed
    // with empty text, while the down values agree.
    store->selectPages("A", {"A", "B"});
    QApplication::processEvents();
    ui::TypedLengthField* x = handleField(*view, "vp", true);
    ui::TypedLengthField* y = handleField(*view, "vp", false);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->readout(), "Mixed");
    EXPECT_EQ(x->text(), "");
    EXPECT_EQ(y->readout(), ui::millimetreReadout(handleOf(page(), "vp").y)) << "alike";
    // C is A4, so the same fractions mean other millimetres, and both fields read Mixed.
    store->selectPages("A", {"A", "C"});
    QApplication::processEvents();
    EXPECT_EQ(x->readout(), "Mixed");
    EXPECT_EQ(y->readout(), "Mixed");

    store->selectPages("A", {"A", "B", "C", "D"});
    QApplication::processEvents();
    const ProjectState before = store->state();
    const Handle dBefore = pageHandles(store->pages()[3]).front();
    const std::size_t steps = history->undoSteps();
    // With D, a two-point page, also selected, typing 50 moves A, B and C to 50 mm across. Each
    // keeps its own y, D stays untouched, and all of it is one step.
    click(x);
    QTest::keyClicks(x, "50");
    key(Qt::Key_Return);
    EXPECT_EQ(history->undoSteps(), steps + 1);
    for (std::size_t i = 0; i < 3; ++i) {
        const Handle h = pageHandles(store->pages()[i]).front();
        EXPECT_NEAR(h.x, 50, 1e-9) << i;
        EXPECT_NEAR(h.y, pageHandles(before.pages[i]).front().y, 1e-9) << i << ": kept";
    }
    EXPECT_EQ(pageHandles(store->pages()[3]).front(), dBefore) << "another template";
    EXPECT_EQ(x->text(), "50 mm");
    // Undo in a field takes back its typing; the project's step is undone from elsewhere.
    x->clearFocus();
    // With focus out of the field, undo reaches the project and restores its state from before the
    // typing.
    trigger("undo");
    EXPECT_EQ(store->state(), before);
}

TEST_F(Inspector, TypingInAReadOutLeavesThePageKeysAlone) {
    store->loadProject({"two", {testing::page("A", "grid"), testing::page("B", "grid")}});
    QApplication::processEvents();
    QLineEdit* field = slider("Spacing")->field();
    click(field);
    field->selectAll();
    // Backspace, Delete and Up stay in the field: no page is deleted and the first page stays
    // selected.
    key(Qt::Key_Backspace);
    key(Qt::Key_Delete);
    key(Qt::Key_Up);
    EXPECT_EQ(store->pages().size(), 2u);
    EXPECT_EQ(store->selIdx(), 0);
    // Leaving the field gives up what was typed.
    QTest::keyClicks(field, "9");
    // Tab leaves the field and gives up the typed 9. The field shows 5 mm again and no spacing is
    // stored.
    key(Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), "5 mm");
    EXPECT_EQ(param("spacing"), Json());
}

TEST_F(Inspector, OwnColoursThroughTheHexFieldTheDialogAndTheFile) {
    store->loadProject({"two", {testing::page("A", "grid"), testing::page("B", "grid")}});
    QApplication::processEvents();
    // Two own-colour rows, for ink first and then paper.
    auto rows = findShown<ui::OwnColourRow>("own-colours");
    ASSERT_EQ(rows.size(), 2u);
    ui::OwnColourRow* ink = rows[0];
    EXPECT_EQ(ink->hexField()->text(), "#7AA5D2") << "the page's ink, as a code";
    EXPECT_EQ(swatches("Ink color")->swatches()[0]->accessibleName(), "Light blue, #7AA5D2");

    struct Case {
        const char* typed;
        const char* ink;  // the page's afterwards
    };
    const Case cases[] = {
        {"#12ab34", "#12AB34"},
        {"not a colour", "#12AB34"},
        {"ff8800", "#FF8800"},
        {"#8C8C8C", "#8C8C8C"},  // a preset: not one of the own colours
    };
    // Each typed value is applied with Return. "#12ab34" is stored upper-cased, and "not a colour"
    // leaves the ink as it was. "ff8800" without # is accepted, and the preset #8C8C8C is applied
    // but not added to the own colours.
    for (const Case& c : cases) {
        click(ink->hexField());
        ink->hexField()->selectAll();
        QTest::keyClicks(ink->hexField(), c.typed);
        QTest::keyClick(ink->hexField(), Qt::Key_Return);
        EXPECT_EQ(page().ink(), c.ink) << c.typed;
        EXPECT_EQ(ink->hexField()->text(), c.ink) << c.typed;
    }
    // Own colours are kept most recent first.
    EXPECT_EQ(document->recentColours(), (std::vector<std::string>{"#FF8800", "#12AB34"}));
    // The own colours follow the presets, in both rows, and name themselves.
    ASSERT_EQ(rows[1]->swatches().size(), 2u);
    // Each row shows the own colours after the presets. The second one, #12AB34, is named Green.
    EXPECT_EQ(rows[1]->swatches()[1]->accessibleName(), "Green, #12AB34");
    click(rows[1]->swatches()[1]);
    EXPECT_EQ(page().paper(), "#12AB34");
    // Used again, it comes first, and is marked as the page's.
    EXPECT_EQ(rows[1]->swatches()[0]->colour(), "#12AB34");
    EXPECT_TRUE(rows[1]->swatches()[0]->isOn());

    // The system's colour dialog, answered later.
    click(ink->dialogButton());
    // The dialog is answered in code. Its colour is stored upper-cased as the ink and becomes the
    // most recent own colour.
    QColorDialog* dialog = ink->dialog();
    ASSERT_TRUE(dialog);
    dialog->setCurrentColor(QColor("#3366aa"));
    dialog->accept();
    EXPECT_EQ(page().ink(), "#3366AA");
    EXPECT_EQ(document->recentColours().front(), "#3366AA");

    // The colours reach the file, and the recent ones the storage.
    host.chosen = dir / "own.vlmo";
    // The project is saved to the chosen path and read back. The recent colours are read through a
    // separate store on the same storage file.
    trigger("save");
    settle();
    const auto read = readProjectFile(dir / "own.vlmo");
    ASSERT_TRUE(read.project);
    EXPECT_EQ(read.project->pages[0].ink(), "#3366AA");
    EXPECT_EQ(read.project->pages[0].paper(), "#12AB34");
    KvStore check(dir / "storage.db");
    EXPECT_EQ(readRecentColours(check),
              (std::vector<std::string>{"#3366AA", "#12AB34", "#FF8800"}));
}

TEST_F(Inspector, OnlyTheLastEightOwnColoursAreKept) {
    for (int i = 0; i < 10; ++i)
        document->setInk(QStringLiteral("#10%1%1").arg(i, 2, 10, QChar('0')).toStdString());
    ASSERT_EQ(document->recentColours().size(), 8u);
    EXPECT_EQ(document->recentColours().front(), "#100909");
    EXPECT_EQ(document->recentColours().back(), "#100202");
    QApplication::processEvents();
    // The ink row shows all eight kept colours.
    EXPECT_EQ(findShown<ui::OwnColourRow>("own-colours")[0]->swatches().size(), 8u);
}

}  // namespace
}  // namespace velmo::testing
