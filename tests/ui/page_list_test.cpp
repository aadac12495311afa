// The page list driven as a person would: cards that show their pages, clicks, keys and
// drags, and thumbnails that are drawn only for what is on screen and what changed. The cards
// are found as a person's assistive technology finds them (one list option per page) and
// seen as they are painted.

#include "editor_fixture.hpp"

#include "project/document.hpp"
#include "project/project_file.hpp"
#include "ui/page_card.hpp"
#include "ui/page_list.hpp"
#include "ui/preview_canvas.hpp"
#include "ui/thumbnails.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSpinBox>

#include <algorithm>

namespace velmo::testing {
namespace {

Page blankPage(const std::string& id, const Json& extra = Json::object()) {
    return page(id, "blank", extra);
}

std::vector<Page> pages(std::initializer_list<const char*> ids) {
    std::vector<Page> out;
    for (const char* id : ids)
        out.push_back(blankPage(id));
    return out;
}

std::vector<Page> numbered(int count, const Json& extra = Json::object()) {
    std::vector<Page> out;
    for (int i = 0; i < count; ++i)
        out.push_back(blankPage("P" + std::to_string(i + 1), extra));
    return out;
}

// How far apart two colours are, channel by channel.
int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// Gathers what the list's viewport repaints.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

class PageList : public EditorTest {
  protected:
    ui::PageList* list() const { return find<ui::PageList>("pages-list"); }
    QWidget* viewport() const { return list()->viewport(); }
    QAccessibleInterface* access() const { return QAccessible::queryAccessibleInterface(list()); }
    int cardCount() const { return access()->childCount(); }
    QAccessibleInterface* card(int i) const { return access()->child(i); }

    // The card's box where it is painted, in the viewport.
    QRect box(int i) const {
        const QRect r = card(i)->rect();
        return ui::PageCard::boxOf(QRect(viewport()->mapFromGlobal(r.topLeft()), r.size()));
    }
    QRect row(int i) const {
        const QRect r = card(i)->rect();
        return {viewport()->mapFromGlobal(r.topLeft()), r.size()};
    }
    // What the card shows: its name, "A5 · V" and its number.
    QString shown(int i, int role) const {
        return list()->model()->index(i, 0).data(role).toString();
    }
    QString nameOf(int i) const { return shown(i, Qt::DisplayRole); }
    QStringList shownNames() const {
        QStringList names;
        for (int i = 0; i < cardCount(); ++i)
            names << nameOf(i);
        return names;
    }
    QStringList storeNames() const {
        QStringList names;
        for (const Page& p : store->pages())
            names << QString::fromStdString(p.name());
        return names;
    }
    // The cards assistive technology reports as selected.
    QStringList selectedCards() const {
        QStringList names;
        for (int i = 0; i < cardCount(); ++i)
            if (card(i)->state().selected) names << nameOf(i);
        return names;
    }
    QString selectedName() const {
        const Page* p = store->selected();
        return p ? QString::fromStdString(p->name()) : QString();
    }
    // The card the keyboard is on.
    QString focusedCard() const {
        if (!list()->hasFocus()) return {};
        for (int i = 0; i < cardCount(); ++i)
            if (card(i)->state().focused) return nameOf(i);
        return {};
    }
    bool inView(int i) const { return viewport()->rect().contains(row(i)); }

    // The list as it shows in the window, the column's background included.
    QImage shot() const {
        return view->grab(QRect(viewport()->mapTo(view.get(), QPoint()), viewport()->size()))
            .toImage();
    }
    // How many pixels of the card's top border are in the colour.
    static int borderPixels(const QImage& image, const QRect& box, const QColor& c) {
        int n = 0;
        for (int x = box.left() + 10; x < box.right() - 10; ++x)
            n += distance(image.pixelColor(x, box.top()), c) < 24;
        return n;
    }
    // The cards in view marked as the drop target: a dashed border in the accent.
    QStringList dropMarked() const {
        const QImage image = shot();
        QStringList names;
        for (int i = 0; i < cardCount(); ++i)
            if (image.rect().contains(box(i).topLeft()) &&
                borderPixels(image, box(i), ui::color(ui::Token::Accent)) > box(i).width() / 4)
                names << nameOf(i);
        return names;
    }
    ui::ThumbnailCache& thumbnails() const { return view->thumbnails(); }

    // Lets every thumbnail asked for be drawn and painted.
    void showThumbnails() {
        int drawn = 0;
        do {
            drawn = thumbnails().drawnCount();
            QApplication::processEvents();  // paints, which ask for pictures
            settle();
        } while (drawn != thumbnails().drawnCount());
    }

    void clickCard(int i) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, box(i).center()); }
    // The pointer, with the left button held, at a point of the viewport (perhaps outside
    // it): the list that was pressed has the mouse to itself until the button is released.
    void moveHeld(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }
    // Presses on the card, moves past the drag distance, then through `path`; `release`
    // ends it there.
    void drag(int from, const std::vector<QPoint>& path, std::optional<QPoint> release) {
        const QPoint start = box(from).center();
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
        moveHeld(start + QPoint(0, 12));
        for (const QPoint& p : path)
            moveHeld(p);
        if (release) QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, *release);
    }
    QPoint centre(int i) const { return box(i).center(); }
    QPoint onStage() const {
        return viewport()->mapFromGlobal(view->mapToGlobal(QPoint(640, 400)));
    }
};

TEST_F(PageList, EachCardShowsItsPage) {
    std::vector<Page> ps = {
        blankPage("Cover"),
        blankPage("Wide", {{"format", "a4"}, {"orientation", "landscape"}}),
        blankPage("Tall", {{"format", "a4"}, {"orientation", "portrait"}}),
        Page{{{"id", "bare"}, {"templateId", "dots"}, {"name", "No format"}}},
        blankPage("Odd", {{"format", 5}, {"orientation", "sideways"}}),
        blankPage("Lines", {{"name", "Two\nlines"}}),
    };
    for (int i = static_cast<int>(ps.size()); i < 12; ++i)
        ps.push_back(blankPage("P" + std::to_string(i + 1)));
    store->loadProject({"twelve", ps});

    struct Row {
        int card;
        const char* name;
        const char* sub;
        const char* num;
    };
    const Row rows[] = {
        {0, "Cover", "A5 \u00B7 V", "01"}, {1, "Wide", "A4 \u00B7 H", "02"},
        {2, "Tall", "A4 \u00B7 V", "03"},  {3, "No format", "A5 \u00B7 V", "04"},
        {4, "Odd", "A5 \u00B7 V", "05"},   {5, "Two lines", "A5 \u00B7 V", "06"},
        {11, "P12", "A5 \u00B7 V", "12"},
    };
    ASSERT_EQ(cardCount(), 12);
    for (const Row& r : rows) {
        EXPECT_EQ(nameOf(r.card), QString::fromUtf8(r.name)) << r.name;
        EXPECT_EQ(shown(r.card, ui::PageListModel::SubRole), QString::fromUtf8(r.sub)) << r.name;
        EXPECT_EQ(shown(r.card, ui::PageListModel::NumberRole), r.num) << r.name;
        // A screen reader hears the name and the place, and the format as the description.
        EXPECT_EQ(card(r.card)->text(QAccessible::Name),
                  QString::fromUtf8(r.name) + ", page " + QString::number(r.card + 1))
            << r.name;
        EXPECT_EQ(card(r.card)->text(QAccessible::Description), QString::fromUtf8(r.sub)) << r.name;
    }
    EXPECT_EQ(view->findChild<QLabel*>("count")->text(), "12");

    // Renaming and reformatting a page shows at once.
    Page wide = store->pages()[1];
    wide.set("name", "Spread");
    wide.set("orientation", "portrait");
    store->updatePage(wide);
    EXPECT_EQ(nameOf(1), "Spread");
    EXPECT_EQ(shown(1, ui::PageListModel::SubRole), QString::fromUtf8("A4 \u00B7 V"));
    EXPECT_EQ(card(1)->text(QAccessible::Name), "Spread, page 2");
}

TEST_F(PageList, TheCardsLookAsTheyShould) {
    store->loadProject({"p", pages({"A", "B", "C", "D"})});
    store->select("B");
    QTest::qWait(200);  // borders ease to their colours
    const QImage image = shot();
    struct Look {
        const char* name;
        int card;
        QColor ring;    // just above the box
        QColor border;  // the box's top edge
    };
    const Look looks[] = {
        {"selected", 1, ui::color(ui::Token::Accent2), ui::color(ui::Token::Ink)},
        {"plain", 2, ui::color(ui::Token::Bg2), QColor()},
    };
    for (const Look& l : looks) {
        const QRect b = box(l.card);
        EXPECT_LT(distance(image.pixelColor(b.center().x(), b.top() - 2), l.ring), 12) << l.name;
        if (l.border.isValid())
            EXPECT_GT(borderPixels(image, b, l.border), b.width() / 2) << l.name;
        else
            EXPECT_EQ(borderPixels(image, b, ui::color(ui::Token::Ink)), 0) << l.name;
        // The card's own panel, its thumbnail's cell inside.
        const ui::CardParts parts =
            ui::PageCard::parts(row(l.card), shown(l.card, ui::PageListModel::NumberRole));
        EXPECT_EQ(parts.thumb.size(), QSize(60, 42));
        EXPECT_LT(
            distance(image.pixelColor(b.left() + 6, b.center().y()), ui::color(ui::Token::Panel)),
            4)
            << l.name;
    }

    // The keyboard's mark, in the focus colour that no selection wears, shows inside the
    // border of the card it is on once the keyboard is used in the list, and not after a
    // click.
    const auto focusMark = [&](int i) {
        const QImage now = shot();
        const QRect inner = box(i).adjusted(3, 3, -3, -3);
        return borderPixels(now, inner, ui::color(ui::Token::Focus)) > 4;
    };
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(list()->hasFocus()) << "the editor opens with the keyboard in the list";
    EXPECT_FALSE(focusMark(1)) << "no key pressed yet";
    key(Qt::Key_Tab);
    EXPECT_TRUE(focusMark(2));
    EXPECT_FALSE(focusMark(1));
    clickCard(3);
    EXPECT_EQ(selectedName(), "D");
    EXPECT_FALSE(focusMark(3));
    EXPECT_TRUE(list()->hasFocus());
    // Coming back by Tab from the next control shows it at once.
    key(Qt::Key_Tab);
    ASSERT_FALSE(list()->hasFocus());
    key(Qt::Key_Backtab);
    ASSERT_TRUE(list()->hasFocus());
    EXPECT_TRUE(focusMark(3));
}

TEST_F(PageList, AClickSelectsThePageAndTheCardSaysSo) {
    store->loadProject({"p", pages({"A", "B", "C", "D"})});
    EXPECT_EQ(selectedCards(), QStringList{"A"});

    clickCard(2);
    EXPECT_EQ(selectedName(), "C");
    EXPECT_EQ(selectedCards(), QStringList{"C"});
    EXPECT_EQ(view->findChild<QLabel*>("stage-position")->text(), "03 / 04");

    // Assistive technology: a list of options, each named by its page and telling whether
    // it is the selected one.
    ASSERT_TRUE(access());
    EXPECT_EQ(access()->role(), QAccessible::List);
    EXPECT_EQ(access()->text(QAccessible::Name), "Pages");
    ASSERT_EQ(cardCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* a = card(i);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::ListItem);
        EXPECT_TRUE(a->text(QAccessible::Name).startsWith(nameOf(i)));
        EXPECT_TRUE(a->text(QAccessible::Name).contains(QString::number(i + 1)));
        EXPECT_TRUE(a->state().selectable);
        EXPECT_EQ(a->state().selected, i == 2) << i;
    }

    // Its action selects a page as a click does.
    QAccessibleActionInterface* action = card(1)->actionInterface();
    ASSERT_TRUE(action);
    ASSERT_FALSE(action->actionNames().isEmpty());
    action->doAction(action->actionNames().front());
    EXPECT_EQ(selectedName(), "B");
    EXPECT_EQ(selectedCards(), QStringList{"B"});

    // A selection made elsewhere moves the mark too; a page no card shows leaves none.
    store->select(store->pages()[0].id());
    EXPECT_EQ(selectedCards(), QStringList{"A"});
    store->select("nowhere");
    EXPECT_TRUE(selectedCards().isEmpty());
    // A click in the gap between two cards selects nothing.
    clickCard(3);
    store->select("A");
    QTest::mouseClick(viewport(), Qt::LeftButton, {},
                      QPoint(box(1).center().x(), box(1).bottom() + 3));
    EXPECT_EQ(selectedName(), "A");
}

TEST_F(PageList, DraggingACardOntoAnotherMovesItsPageThere) {
    struct Case {
        const char* name;
        int from;
        // Where the pointer goes after leaving the card: cards by position, or -1 for the
        // stage; the release is at the last one.
        std::vector<int> path;
        QStringList order;
        QStringList markedDuring;  // the drop-target mark just before the release
    };
    const Case cases[] = {
        {"first onto third", 0, {1, 2}, {"B", "C", "A", "D"}, {"C"}},
        {"last onto second", 3, {2, 1}, {"A", "D", "B", "C"}, {"B"}},
        {"over the next, dropped outside", 0, {1, -1}, {"A", "B", "C", "D"}, {"B"}},
        {"over the next and back onto itself", 1, {2, 1}, {"A", "B", "C", "D"}, {}},
        {"straight onto itself", 2, {2}, {"A", "B", "C", "D"}, {}},
    };
    for (const Case& c : cases) {
        store->loadProject({"p", pages({"A", "B", "C", "D"})});
        clickCard(c.from);
        const QString moved = selectedName();
        std::vector<QPoint> path;
        for (const int i : c.path)
            path.push_back(i < 0 ? onStage() : centre(i));
        drag(c.from, path, std::nullopt);
        EXPECT_EQ(dropMarked(), c.markedDuring) << c.name;
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, path.back());

        EXPECT_EQ(storeNames(), c.order) << c.name;
        EXPECT_EQ(shownNames(), c.order) << c.name;
        EXPECT_EQ(selectedName(), moved) << c.name << ": the selection follows the page";
        EXPECT_EQ(selectedCards(), QStringList{moved}) << c.name;
        EXPECT_TRUE(dropMarked().isEmpty()) << c.name;
        QStringList numbers;
        for (int i = 0; i < cardCount(); ++i)
            numbers << shown(i, ui::PageListModel::NumberRole);
        EXPECT_EQ(numbers, (QStringList{"01", "02", "03", "04"})) << c.name;
    }
}

TEST_F(PageList, EscapeCallsADragOff) {
    store->loadProject({"p", pages({"A", "B", "C"})});
    clickCard(0);
    drag(0, {centre(2)}, std::nullopt);
    EXPECT_EQ(dropMarked(), QStringList{"C"});
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_TRUE(dropMarked().isEmpty());
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, centre(2));
    EXPECT_EQ(storeNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(PageList, ADragNearTheBottomScrollsTheListAndMarksWhatComesUnder) {
    store->loadProject({"long", numbered(40)});
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    const QPoint nearBottom(viewport()->width() / 2, viewport()->height() - 4);
    drag(1, {nearBottom}, std::nullopt);
    // However busy the machine, until the list has scrolled under the held card.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bar->value() > 0 && dropMarked().size() == 1; }, 5000));
    const int scrolled = bar->value();
    const QString target = dropMarked().front();
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, nearBottom);

    // The page landed on the card under the pointer when it was let go; the list stays
    // where it is although the selected page is far above.
    const auto order = storeNames();
    EXPECT_EQ(order.indexOf("P2"), target.mid(1).toInt() - 1) << target.toStdString();
    EXPECT_GT(order.indexOf("P2"), 5);
    EXPECT_EQ(selectedName(), "P1");
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(PageList, CardsAnswerTheKeyboard) {
    store->loadProject({"long", numbered(30)});
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    // Space or Enter on the card the keyboard is on selects it.
    store->select("P3");
    list()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusedCard(), "P3");
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedCard(), "P4");
    EXPECT_EQ(selectedName(), "P3") << "moving the keyboard is not selecting";
    key(Qt::Key_Space);
    EXPECT_EQ(selectedName(), "P4");
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_EQ(selectedName(), "P5");

    // The arrows move the selection; the keyboard and the view go with it.
    for (int i = 0; i < 19; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(selectedName(), "P24");
    EXPECT_EQ(focusedCard(), "P24");
    EXPECT_TRUE(inView(23));
    for (int i = 0; i < 23; ++i)
        key(Qt::Key_Up);
    EXPECT_EQ(selectedName(), "P1");
    EXPECT_TRUE(inView(0));
    EXPECT_EQ(list()->verticalScrollBar()->value(), 0);

    // Delete deletes the selected page; the keyboard stays in the list, on the next page.
    key(Qt::Key_Delete);
    settle();
    EXPECT_EQ(storeNames().front(), "P2");
    EXPECT_EQ(selectedName(), "P2");
    EXPECT_EQ(focusedCard(), "P2");
    key(Qt::Key_Backspace);
    settle();
    EXPECT_EQ(selectedName(), "P3");

    // Tab follows the order of the pages, also after they moved.
    store->reorder(0, 2);  // P3 P4 P5 ... becomes P4 P5 P3 ...
    store->select("P4");
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        visited << focusedCard();
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (QStringList{"P4", "P5", "P3", "P6"}));
    // Shift-Tab goes back.
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedCard(), "P6");
    // Past the last card comes the foot's "Add page".
    store->select(store->pages().back().id());
    EXPECT_EQ(focusedCard(), "P30");
    EXPECT_TRUE(inView(cardCount() - 1));
    key(Qt::Key_Tab);
    const auto* add = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), "Add page");
}

TEST_F(PageList, OnlyTheChangedPageIsDrawnAgain) {
    store->loadProject({"p", numbered(8, {{"templateId", "grid"}})});
    showThumbnails();

    struct Step {
        const char* name;
        std::function<void()> act;
        int drawn;  // thumbnails drawn for it
    };
    const Step steps[] = {
        {"a slider on the selected page", [&] { store->setParam("spacing", 7); }, 1},
        {"another page selected", [&] { store->select("P3"); }, 0},
        {"pages moved", [&] { store->reorder(2, 6); }, 0},
        {"a page added after the selected one", [&] { store->addPage("grid"); }, 1},
        {"the selected page deleted", [&] { store->deletePage(); }, 0},
        {"undone", [&] { document->undo(); }, 0},
    };
    for (const Step& s : steps) {
        const int before = thumbnails().drawnCount();
        s.act();
        showThumbnails();
        EXPECT_EQ(thumbnails().drawnCount() - before, s.drawn) << s.name;
    }

    // The slider step repainted its own card and no other. The borders of the cards whose
    // selection changed ease for 0.12 s and repaint their cards meanwhile.
    QTest::qWait(300);
    showThumbnails();
    PaintWatch watch(viewport());
    const int changed = store->selIdx();
    store->setParam("spacing", 9);
    showThumbnails();
    EXPECT_TRUE(watch.painted.intersects(row(changed)));
    for (int i = 0; i < cardCount(); ++i) {
        if (i == changed) continue;
        EXPECT_FALSE(watch.painted.intersects(box(i))) << nameOf(i).toStdString();
    }
}

// A drag on the selected page, each step handled as the program's loop handles it: the card
// repaints for what it says at once, and for its drawing only when a new picture is there.
TEST_F(PageList, AHeldDragRepaintsTheCardForItsPicturesNotForEachStep) {
    store->loadProject({"p", numbered(4, {{"templateId", "grid"}})});
    showThumbnails();
    QTest::qWait(300);  // the borders' ease after loading is over
    showThumbnails();
    const int changed = store->selIdx();
    const auto edited = [&](const char* key, const Json& value) {
        Page p = *store->selected();
        p.set(key, value);
        store->updatePage(p);
    };
    constexpr int kSteps = 30;
    struct Case {
        const char* name;
        std::function<void(int step)> act;
        bool everyStep;  // the card says something new on each step
    };
    const Case cases[] = {
        {"a slider held", [&](int k) { store->setParam("spacing", 5 + 0.1 * k); }, false},
        {"the paper colour stepped",
         [&](int k) {
             edited("bg", k + 1 == kSteps ? "#1A1A1A" : (k % 2 ? "#FFFFFF" : "#F0F0F0"));
         },
         false},
        {"the name typed letter by letter",
         [&](int k) { edited("name", std::string(static_cast<std::size_t>(k + 1), 'n')); }, true},
    };
    for (const Case& c : cases) {
        PaintWatch watch(viewport());
        int paints = 0;
        const int drawnBefore = thumbnails().drawnCount();
        for (int k = 0; k < kSteps; ++k) {
            c.act(k);
            watch.painted = {};
            QApplication::processEvents();
            paints += watch.painted.intersects(box(changed));
        }
        const int drawn = thumbnails().drawnCount() - drawnBefore;
        if (c.everyStep) {
            EXPECT_EQ(paints, kSteps) << c.name;
        } else {
            EXPECT_LE(paints, drawn)
                << c.name << ": " << paints << " paints, " << drawn << " pictures";
        }
        // The drag's last state reaches the card once the hand stops.
        watch.painted = {};
        showThumbnails();
        if (!c.everyStep) {
            EXPECT_TRUE(watch.painted.intersects(box(changed))) << c.name;
        }
    }
    const QRect cell =
        ui::PageCard::parts(row(changed), shown(changed, ui::PageListModel::NumberRole)).thumb;
    EXPECT_LT(shot().pixelColor(cell.center()).lightness(), 60);
}

TEST_F(PageList, AThumbnailShowsItsPageAndFollowsIt) {
    store->loadProject({"p", {blankPage("Dark", {{"bg", "#1A1A1A"}}), blankPage("Light")}});
    showThumbnails();
    const auto cell = [&](int i) {
        return ui::PageCard::parts(row(i), shown(i, ui::PageListModel::NumberRole)).thumb;
    };
    const auto centreOf = [&](int i) { return shot().pixelColor(cell(i).center()); };
    EXPECT_LT(centreOf(0).lightness(), 60);
    EXPECT_GT(centreOf(1).lightness(), 240);

    Page dark = store->pages()[0];
    dark.set("bg", "#FFFFFF");
    store->updatePage(dark);
    showThumbnails();
    EXPECT_GT(centreOf(0).lightness(), 240);
    // Beside the sheet, landscape or narrow, the cell's own background shows.
    EXPECT_EQ(shot().pixelColor(cell(0).left() + 4, cell(0).center().y()),
              ui::color(ui::Token::Bg2));
}

TEST_F(PageList, ALongProjectDrawsOnlyTheCardsInView) {
    store->loadProject({"short", numbered(20)});
    settle();
    const auto widgetsUnder = [&] { return list()->findChildren<QWidget*>().size(); };
    const auto shortList = widgetsUnder();
    showThumbnails();
    const int before = thumbnails().drawnCount();
    store->loadProject({"long", numbered(2000, {{"bg", "#1A1A1A"}})});
    showThumbnails();
    // Memory follows what is on screen: no widget per page.
    EXPECT_EQ(widgetsUnder(), shortList);
    int inViewCount = 0;
    for (int i = 0; i < cardCount(); ++i)
        inViewCount += viewport()->rect().intersects(row(i));
    EXPECT_GT(inViewCount, 3);
    EXPECT_LT(inViewCount, 20);
    EXPECT_LE(thumbnails().drawnCount() - before, inViewCount);

    // Scrolled to the end, the last cards get their pictures.
    QScrollBar* bar = list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    showThumbnails();
    const int last = cardCount() - 1;
    ASSERT_TRUE(inView(last));
    const QRect cell = ui::PageCard::parts(row(last), "2000").thumb;
    EXPECT_LT(shot().pixelColor(cell.center()).lightness(), 60) << "the dark sheet";
    EXPECT_EQ(shown(last, ui::PageListModel::NumberRole), "2000");
    EXPECT_LE(thumbnails().drawnCount() - before, 2 * inViewCount + 2);
    EXPECT_EQ(shownNames(), storeNames());
    EXPECT_EQ(cardCount(), 2000);
}

TEST_F(PageList, PagesThatShareAnIdOrHaveNoneStillListAndMove) {
    Page noId{{{"templateId", "blank"}, {"name", "No id"}}};
    Page numberId{{{"id", 7}, {"templateId", "blank"}, {"name", "Number id"}}};
    Page twinA = blankPage("a"), twinB = blankPage("a");
    twinA.set("name", "Twin 1");
    twinB.set("name", "Twin 2");
    store->loadProject({"odd", {twinA, noId, twinB, numberId, blankPage("b")}});
    EXPECT_EQ(shownNames(), storeNames());
    // Both twins answer to the selected id.
    EXPECT_EQ(selectedCards(), (QStringList{"Twin 1", "Twin 2"}));

    // A page without an id cannot be selected by it: the selection stays.
    clickCard(1);
    EXPECT_EQ(selectedCards(), (QStringList{"Twin 1", "Twin 2"}));

    // Moves and deletions keep every card on its page.
    drag(2, {centre(0)}, centre(0));
    EXPECT_EQ(storeNames(), (QStringList{"Twin 2", "Twin 1", "No id", "Number id", "b"}));
    EXPECT_EQ(shownNames(), storeNames());
    store->reorder(4, 0);
    EXPECT_EQ(shownNames(), storeNames());
    store->select("b");
    store->deletePage();
    EXPECT_EQ(shownNames(), storeNames());
    // Twins with pages of their own keep pictures of their own.
    showThumbnails();
    const int drawn = thumbnails().drawnCount();
    showThumbnails();
    EXPECT_EQ(thumbnails().drawnCount(), drawn);
    store->loadProject({"p", pages({"x"})});
    EXPECT_EQ(shownNames(), QStringList{"x"});
}

// At quit the window may stay up while the storage is waited for: nothing is drawn for it.
TEST_F(PageList, ThumbnailsAndThePreviewDrawNothingOnceTheEditorQuits) {
    auto* canvas = editor->findChild<ui::PreviewCanvas*>();
    ASSERT_TRUE(canvas);
    const auto settled = [&] {
        showThumbnails();
        canvas->waitForPicture();
        showThumbnails();
    };
    // Before: a change is drawn in both.
    settled();
    int drawn = thumbnails().drawnCount();
    ASSERT_TRUE(document->setInk("#2255AA"));
    settled();
    EXPECT_GT(thumbnails().drawnCount(), drawn);
    EXPECT_EQ(canvas->picture().request.page, *store->selected());

    EXPECT_EQ(document->shutdown(2000), QString());
    drawn = thumbnails().drawnCount();
    ASSERT_TRUE(document->setInk("#AA2222"));
    settled();
    EXPECT_EQ(thumbnails().drawnCount(), drawn);
    EXPECT_NE(canvas->picture().request.page, *store->selected());
}

TEST(ThumbnailCache, KeepsItsPicturesWithinABoundOfMemory) {
    ui::ThumbnailCache cache;
    const Page sheet{{{"id", "s"}, {"templateId", "blank"}}};
    // Far more cards than the bound holds, at twice the pixel ratio.
    constexpr int kSlots = 2500;
    for (int i = 0; i < kSlots; ++i) {
        Page p = sheet;
        p.set("bg", i % 2 ? "#1A1A1A" : "#FFFFFF");
        cache.thumbnail(QStringLiteral("card/%1").arg(i), p, QSize(58, 40), 2);
        if (i % 200 == 0) cache.waitForAll();
    }
    cache.waitForAll();
    EXPECT_LE(cache.bytes(), ui::ThumbnailCache::kMaxBytes);
    EXPECT_LT(cache.size(), kSlots);
    // The pictures asked for last are kept: asking again draws nothing.
    const int drawn = cache.drawnCount();
    Page last = sheet;
    last.set("bg", "#1A1A1A");
    const QImage again =
        cache.thumbnail(QStringLiteral("card/%1").arg(kSlots - 1), last, QSize(58, 40), 2);
    EXPECT_FALSE(again.isNull());
    cache.waitForAll();
    EXPECT_EQ(cache.drawnCount(), drawn);
}

TEST(ThumbnailCache, APageChangedFasterThanItsIntervalIsDrawnOncePerIntervalTheLatestLast) {
    ui::ThumbnailCache cache;
    const auto gridPage = [](double spacing) {
        return Page{{{"id", "s"}, {"templateId", "grid"}, {"params", {{"spacing", spacing}}}}};
    };
    cache.thumbnail("card", gridPage(5), QSize(58, 40), 1);
    cache.waitForAll();
    const int before = cache.drawnCount();
    // A slider dragged: a step every 10 ms, the card asking for its picture at each, the
    // event loop running between them.
    QElapsedTimer dragged;
    dragged.start();
    constexpr int kSteps = 30;
    for (int k = 1; k <= kSteps; ++k) {
        cache.thumbnail("card", gridPage(5 + 0.1 * k), QSize(58, 40), 1);
        QTest::qWait(10);
    }
    const qint64 elapsed = dragged.elapsed();
    const int duringDrag = cache.drawnCount() - before;
    // However slow the machine, no more than one picture per interval (and the one that
    // may be under way when the drag stops).
    const auto interval = ui::ThumbnailCache::kFollowInterval.count();
    EXPECT_LE(duringDrag, 2 + elapsed / interval) << elapsed << " ms";
    // The drag stops: its latest value is drawn.
    const Page last = gridPage(5 + 0.1 * kSteps);
    QImage shown;
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(20);
        shown = cache.thumbnail("card", last, QSize(58, 40), 1);
        if (cache.drawnCount() > before && shown == ui::drawThumbnail(last, QSize(58, 40), 1))
            break;
    }
    EXPECT_EQ(shown, ui::drawThumbnail(last, QSize(58, 40), 1));
}

// --- many pages at once ---

// The selected pages' ids in page order, the current one in brackets.
std::string selectionOf(const ProjectStore& s) {
    std::string out;
    for (const int r : s.selectedRows()) {
        const std::string id = *s.pages()[static_cast<std::size_t>(r)].id();
        // Fresh ids of copies read "+".
        const std::string shown = id.size() == 1 ? id : "+";
        out += s.selId() == id ? "[" + shown + "]" : shown;
    }
    return out;
}

std::string orderOf(const ProjectStore& s) {
    std::string out;
    for (const Page& p : s.pages())
        out += p.id()->size() == 1 ? *p.id() : std::string("+");
    return out;
}

std::vector<Page> lettered(const char* ids) {
    std::vector<Page> out;
    for (const char* c = ids; *c; ++c)
        out.push_back(blankPage(std::string(1, *c)));
    return out;
}

TEST_F(PageList, ClicksAndKeysSelectAsDesktopListsDo) {
    struct Input {
        int card;  // -1: a key
        Qt::KeyboardModifiers mods;
        Qt::Key key = Qt::Key_unknown;
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        const char* selection;
    };
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    const Case cases[] = {
        {"a click selects one", {{2, {}}}, "[C]"},
        {"a click after others selects it alone", {{1, {}}, {3, ctrl}, {4, {}}}, "[E]"},
        {"ctrl adds", {{1, {}}, {3, ctrl}}, "B[D]"},
        {"ctrl takes away again", {{1, {}}, {3, ctrl}, {1, ctrl}}, "[D]"},
        {"ctrl on the only one keeps it", {{1, {}}, {1, ctrl}}, "[B]"},
        {"shift selects the range down", {{1, {}}, {4, shift}}, "BCD[E]"},
        {"shift selects the range up", {{4, {}}, {1, shift}}, "[B]CDE"},
        {"shift again starts from the same anchor", {{2, {}}, {5, shift}, {0, shift}}, "[A]BC"},
        {"ctrl shift adds a range", {{0, {}}, {3, ctrl}, {5, ctrl | shift}}, "ADE[F]"},
        {"shift down twice",
         {{1, {}}, {-1, shift, Qt::Key_Down}, {-1, shift, Qt::Key_Down}},
         "BC[D]"},
        {"shift up after shift down shrinks",
         {{1, {}}, {-1, shift, Qt::Key_Down}, {-1, shift, Qt::Key_Down}, {-1, shift, Qt::Key_Up}},
         "B[C]"},
        {"a plain arrow selects one again", {{1, {}}, {3, shift}, {-1, {}, Qt::Key_Down}}, "[E]"},
        {"ctrl a selects every page", {{2, {}}, {-1, ctrl, Qt::Key_A}}, "AB[C]DEF"},
        {"ctrl space toggles the card the keyboard is on",
         {{1, {}}, {-1, ctrl, Qt::Key_Space}},
         "[B]"},
    };
    for (const Case& c : cases) {
        store->loadProject({"six", lettered("ABCDEF")});
        list()->setFocus();
        for (const Input& in : c.inputs) {
            if (in.card >= 0)
                QTest::mouseClick(viewport(), Qt::LeftButton, in.mods, box(in.card).center());
            else
                QTest::keyClick(QApplication::focusWidget(), in.key, in.mods);
        }
        EXPECT_EQ(selectionOf(*store), c.selection) << c.name;
        // The list shows what the store holds, as assistive technology reads it.
        QStringList expected;
        for (const int r : store->selectedRows())
            expected << nameOf(r);
        EXPECT_EQ(selectedCards(), expected) << c.name;
    }
}

TEST_F(PageList, TheCurrentPageAmongSelectedCardsHasAMarkOfItsOwn) {
    store->loadProject({"p", pages({"A", "B", "C", "D"})});
    clickCard(1);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3));
    ASSERT_EQ(selectionOf(*store), "B[D]");
    // Said to assistive technology, of the current card only.
    EXPECT_EQ(card(3)->text(QAccessible::Description), "A5 \u00B7 V, current");
    EXPECT_EQ(card(1)->text(QAccessible::Description), "A5 \u00B7 V");

    // Seen in every appearance: the current card's border is twice as wide and a dot in
    // the accent stands above its number; the other selected card has neither.
    const auto marks = [&](int i, ui::Look look) {
        const QImage image = shot();
        const QRect b = box(i);
        const ui::CardParts parts =
            ui::PageCard::parts(row(i), shown(i, ui::PageListModel::NumberRole));
        const QPoint dot(parts.number.right() - 2, parts.number.top() + 5);
        const bool wide = borderPixels(image, b.adjusted(0, 1, 0, 0),
                                       ui::color(look, ui::Token::Ink)) > b.width() / 2;
        const bool dotted =
            distance(image.pixelColor(dot), ui::color(look, ui::Token::Accent)) < 24;
        return std::pair(wide, dotted);
    };
    for (const char* action : {"appearance-light", "appearance-dark", "appearance-high-contrast"}) {
        trigger(action);
        QTest::qWait(200);  // borders ease to their colours
        const ui::Look look = ui::currentLook();
        EXPECT_EQ(marks(3, look), std::pair(true, true)) << action;
        EXPECT_EQ(marks(1, look), std::pair(false, false)) << action;
    }
    trigger("appearance-light");

    // The mark goes with the current page, and alone a selected page needs none.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    ASSERT_EQ(selectionOf(*store), "B[C]D");
    EXPECT_EQ(card(2)->text(QAccessible::Description), "A5 \u00B7 V, current");
    EXPECT_EQ(card(3)->text(QAccessible::Description), "A5 \u00B7 V");
    clickCard(0);
    ASSERT_EQ(selectionOf(*store), "[A]");
    EXPECT_EQ(card(0)->text(QAccessible::Description), "A5 \u00B7 V");
    QTest::qWait(200);
    EXPECT_EQ(marks(0, ui::Look::Light), std::pair(false, false));
}

TEST_F(PageList, SelectingIsNoStepButUndoBringsTheSelectionBack) {
    store->loadProject({"six", lettered("ABCDEF")});
    const std::size_t steps = history->undoSteps();
    clickCard(1);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, box(3).center());
    EXPECT_EQ(history->undoSteps(), steps);
    trigger("duplicate");
    EXPECT_EQ(orderOf(*store), "ABCD+++EF");
    clickCard(0);
    trigger("undo");
    EXPECT_EQ(orderOf(*store), "ABCDEF");
    EXPECT_EQ(selectionOf(*store), "BC[D]");
}

TEST_F(PageList, EachCommandActsOnTheSelectionAsOneStep) {
    struct Case {
        const char* name;
        const char* command;  // an action's id
        const char* order;
        const char* selection;
        const char* toast;
    };
    // B and D selected, D current, in A to F.
    const Case cases[] = {
        {"delete", "delete", "ACEF", "[C]", "2 pages deleted"},
        {"duplicate", "duplicate", "ABCD++EF", "+[+]", "2 pages duplicated"},
        {"move up", "move-up", "BADCEF", "B[D]", nullptr},
        {"move down", "move-down", "ACBEDF", "B[D]", nullptr},
        {"cut", "cut", "ACEF", "[C]", "2 pages cut"},
    };
    for (const Case& c : cases) {
        store->loadProject({"six", lettered("ABCDEF")});
        clickCard(1);
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, box(3).center());
        const ProjectState before = store->state();
        const std::size_t steps = history->undoSteps();
        trigger(c.command);
        EXPECT_EQ(orderOf(*store), c.order) << c.name;
        EXPECT_EQ(selectionOf(*store), c.selection) << c.name;
        if (c.toast) {
            EXPECT_EQ(editor->toastMessage(), c.toast) << c.name;
        }
        EXPECT_EQ(history->undoSteps(), steps + 1) << c.name;
        trigger("undo");
        EXPECT_EQ(store->state(), before) << c.name;
    }
}

TEST_F(PageList, DeleteIsOffWhileEveryPageIsSelected) {
    store->loadProject({"three", lettered("ABC")});
    list()->setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectionOf(*store), "[A]BC");
    EXPECT_FALSE(action("delete")->isEnabled());
    key(Qt::Key_Delete);
    EXPECT_EQ(orderOf(*store), "ABC");
}

TEST_F(PageList, DraggingASelectionMovesItWhole) {
    store->loadProject({"six", lettered("ABCDEF")});
    clickCard(0);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, box(2).center());
    drag(2, {centre(4)}, centre(4));
    EXPECT_EQ(orderOf(*store), "BDEACF");
    EXPECT_EQ(selectionOf(*store), "A[C]");
    EXPECT_EQ(history->undoLabel(), "Move pages");
    trigger("undo");
    EXPECT_EQ(orderOf(*store), "ABCDEF");
}

TEST_F(PageList, CtrlAInATextFieldSelectsItsText) {
    store->loadProject({"three", lettered("ABC")});
    list()->editName(0);
    QLineEdit* field = list()->nameEditor();
    ASSERT_TRUE(field);
    field->setText("Cover");
    field->setCursorPosition(0);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "Cover");
    EXPECT_EQ(selectionOf(*store), "[A]");
}

// Two editors of one person, one clipboard.
TEST_F(PageList, PagesGoThroughTheClipboardToAnotherEditor) {
    store->loadProject({"from",
                        {blankPage("A"), page("B", "grid", {{"params", {{"spacing", 7}}}}),
                         blankPage("C", {{"color", "#123456"}})}});
    clickCard(1);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, box(2).center());
    list()->setFocus();
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(ui::EditorDocument::kPagesMimeType));
    // The text is the pages as a file holds them.
    EXPECT_EQ(data->text().toStdString(),
              pagesToClipboardText({store->pages()[1], store->pages()[2]}));

    TempDir otherDir;
    KvStore otherStorage(otherDir / "storage.db");
    UserTemplateLibrary otherLibrary(otherStorage);
    FakeHost otherHost;
    ui::EditorDocument other(Project{"to", {blankPage("X"), blankPage("Y")}},
                             ui::DocumentServices{otherHost, {}, {}, otherLibrary, {}});
    other.rawStore().select("X");
    ASSERT_TRUE(other.paste());
    ASSERT_EQ(other.store().pages().size(), 4u);
    const auto& pasted = other.store().pages();
    EXPECT_EQ(pasted[0].id(), "X");
    EXPECT_EQ(pasted[1].templateId(), "grid");
    EXPECT_EQ(pasted[1].params(), store->pages()[1].params());
    EXPECT_EQ(pasted[2].ink(), "#123456");
    EXPECT_NE(pasted[1].id(), store->pages()[1].id()) << "fresh ids";
    EXPECT_EQ(other.store().selectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(other.history().undoLabel(), "Paste pages");

    // And back, into this editor, after its current page.
    clickCard(0);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(orderOf(*store), "A++BC");
    EXPECT_EQ(editor->toastMessage(), "2 pages pasted");
}

TEST_F(PageList, PasteOfTextThatIsNoPagesSaysSoAndChangesNothing) {
    store->loadProject({"three", lettered("ABC")});
    clickCard(0);
    list()->setFocus();
    const std::size_t steps = history->undoSteps();
    for (const char* text : {"shopping list: eggs", "[1, 2, 3]", R"({"pages": "none"})"}) {
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(orderOf(*store), "ABC") << text;
        EXPECT_EQ(editor->toast().kind(), ui::Toast::Kind::Failure) << text;
        EXPECT_EQ(editor->toastMessage(), "Nothing pasted: the clipboard holds no pages") << text;
    }
    EXPECT_EQ(history->undoSteps(), steps);
    // Pages written by hand in a text editor are pages.
    QGuiApplication::clipboard()->setText(R"([{"templateId": "grid", "name": "Typed"}])");
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(store->pages().size(), 4u);
    EXPECT_EQ(store->pages()[1].name(), "Typed");
}

TEST_F(PageList, ACardsNameIsEditedInPlace) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* typed;
        Qt::Key end;
        const char* result;
    };
    const auto dbl = [this] {
        const QRect name =
            ui::PageCard::parts(row(1), shown(1, ui::PageListModel::NumberRole)).name;
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, name.center());
    };
    const auto f2 = [this] {
        clickCard(1);
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_F2);
    };
    const Case cases[] = {
        {"double-click, Enter keeps", dbl, "Sketches", Qt::Key_Return, "Sketches"},
        {"F2, Enter keeps", f2, "  Week 1  ", Qt::Key_Enter, "Week 1"},
        {"Escape cancels", f2, "Nope", Qt::Key_Escape, "B"},
        {"empty gives the template's label", dbl, "", Qt::Key_Return, "Blank"},
    };
    for (const Case& c : cases) {
        store->loadProject({"three", lettered("ABC")});
        const std::size_t steps = history->undoSteps();
        c.open();
        QLineEdit* field = list()->nameEditor();
        ASSERT_TRUE(field) << c.name;
        EXPECT_EQ(field->text(), "B") << c.name;
        EXPECT_TRUE(field->hasFocus()) << c.name;
        field->setText(c.typed);
        QTest::keyClick(field, c.end);
        EXPECT_FALSE(list()->nameEditor()) << c.name;
        EXPECT_EQ(store->pages()[1].name(), c.result) << c.name;
        EXPECT_EQ(nameOf(1), c.result) << c.name;
        const bool renamed = c.end != Qt::Key_Escape;
        EXPECT_EQ(history->undoSteps(), steps + (renamed ? 1 : 0)) << c.name;
        if (renamed) {
            EXPECT_EQ(history->undoLabel(), "Rename page") << c.name;
        }
        // Backspace in the field edits the name; no page goes.
        EXPECT_EQ(store->pages().size(), 3u) << c.name;
    }
}

TEST_F(PageList, ARenamedPageKeepsItsNameInTheFile) {
    store->loadProject({"three", lettered("ABC")});
    ASSERT_TRUE(document->renamePage("C", "Trackers \u00B7 March"));
    host.chosen = (dir / "named.vlmo");
    trigger("save");
    settle();
    const auto read = readProjectFile((dir / "named.vlmo"));
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(read.project->pages[2].name(), "Trackers \u00B7 March");
}

TEST_F(PageList, AddPagesAddsManyLikeTheCurrentOneInOneStep) {
    store->loadProject(
        {"one",
         {page("A", "grid", {{"params", {{"spacing", 7.5}, {"margin", 3}}}, {"color", "#112233"}}),
          blankPage("Z")}});
    const std::size_t steps = history->undoSteps();
    trigger("add-pages");
    auto* ask = view->findChild<QInputDialog*>("add-pages-dialog");
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->intMinimum(), 1);
    EXPECT_EQ(ask->intMaximum(), 500);
    auto* spin = ask->findChild<QSpinBox*>();
    ASSERT_TRUE(spin);
    spin->selectAll();
    QTest::keyClicks(spin, "900");
    EXPECT_EQ(spin->value(), 90) << "typed past 500, the field keeps what fits";
    spin->selectAll();
    QTest::keyClicks(spin, "12");
    QTest::keyClick(spin, Qt::Key_Return);
    ASSERT_EQ(store->pages().size(), 14u);
    EXPECT_EQ(store->pages().back().id(), "Z");
    for (std::size_t i = 1; i <= 12; ++i) {
        EXPECT_EQ(store->pages()[i].params(), store->pages()[0].params()) << i;
        EXPECT_EQ(store->pages()[i].ink(), "#112233") << i;
        EXPECT_EQ(store->pages()[i].name(), "Grid") << i;
    }
    EXPECT_EQ(store->selIdx(), 1);
    EXPECT_EQ(history->undoSteps(), steps + 1);
    EXPECT_EQ(editor->toastMessage(), "12 pages added");
    trigger("undo");
    EXPECT_EQ(store->pages().size(), 2u);

    // Plain "Add page" keeps the parameters too.
    clickCard(0);
    trigger("add-page");
    EXPECT_EQ(store->pages()[1].params(), store->pages()[0].params());
}

}  // namespace
}  // namespace velmo::testing
