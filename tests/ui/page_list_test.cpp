// The page list driven as a person would: cards that show their pages, clicks, keys and
// drags, and thumbnails that are drawn only for what is on screen and what changed.

#include "editor_fixture.hpp"

#include "ui/page_card.hpp"
#include "ui/thumbnails.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <map>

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

QString textOf(const QWidget* card, const QString& cls) {
    const QWidget* part = find(card, cls);
    return part ? part->property("text").toString() : QString("<no %1>").arg(cls);
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
  public:
    void watch(QWidget* w) { w->installEventFilter(this); }
    std::map<QObject*, int> paints;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints[o];
        return false;
    }
};

class PageList : public EditorTest {
  protected:
    QScrollArea* list() const { return find<QScrollArea>("pages-list"); }

    // The cards as they stand in the list, top to bottom.
    std::vector<ui::PageCard*> cards() const {
        auto all = findShown<ui::PageCard>("page-card");
        std::sort(all.begin(), all.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(view.get(), QPoint()).y() < b->mapTo(view.get(), QPoint()).y();
        });
        return all;
    }
    QStringList shownNames() const {
        QStringList names;
        for (const QWidget* c : cards())
            names << textOf(c, "name");
        return names;
    }
    QStringList storeNames() const {
        QStringList names;
        for (const Page& p : store->pages())
            names << QString::fromStdString(p.name());
        return names;
    }
    QStringList marked(const QString& cls) const {
        QStringList names;
        for (const QWidget* c : cards())
            if (ui::hasClass(c, cls)) names << textOf(c, "name");
        return names;
    }
    QString selectedName() const {
        const Page* p = store->selected();
        return p ? QString::fromStdString(p->name()) : QString();
    }
    // Whether the whole card box is inside the list's visible part.
    bool inView(const ui::PageCard* card) const {
        const QRect box(card->mapTo(list()->viewport(), card->box().topLeft()), card->box().size());
        return list()->viewport()->rect().contains(box);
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

    // The pointer, with the left button held, at a point of the screen; the card that was
    // pressed has the mouse to itself until the button is released.
    static void moveHeld(QWidget* grabber, QPoint global) {
        QMouseEvent move(QEvent::MouseMove, grabber->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grabber, &move);
    }
    // Presses on the card, moves past the drag distance, then through `path` (screen
    // points); `release` ends it there.
    void drag(ui::PageCard* source, const std::vector<QPoint>& path,
              std::optional<QPoint> release) {
        const QPoint start = source->box().center();
        QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, start);
        moveHeld(source, source->mapToGlobal(start + QPoint(0, 12)));
        for (const QPoint& p : path)
            moveHeld(source, p);
        if (release)
            QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier,
                                source->mapFromGlobal(*release));
    }
    static QPoint centre(const ui::PageCard* card) {
        return card->mapToGlobal(card->box().center());
    }
    QPoint onStage() const { return view->mapToGlobal(QPoint(640, 400)); }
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
        const char* name;
        const char* sub;
        const char* num;
    };
    const Row rows[] = {
        {"Cover", "A5 \u00B7 V", "01"}, {"Wide", "A4 \u00B7 H", "02"},
        {"Tall", "A4 \u00B7 V", "03"},  {"No format", "A5 \u00B7 V", "04"},
        {"Odd", "A5 \u00B7 V", "05"},   {"Two lines", "A5 \u00B7 V", "06"},
        {"P12", "A5 \u00B7 V", "12"},
    };
    const auto cs = cards();
    ASSERT_EQ(cs.size(), 12u);
    for (const Row& r : rows) {
        const auto it = std::find_if(cs.begin(), cs.end(), [&](const QWidget* c) {
            return textOf(c, "name") == QString::fromUtf8(r.name);
        });
        ASSERT_NE(it, cs.end()) << r.name;
        EXPECT_EQ(textOf(*it, "sub"), QString::fromUtf8(r.sub)) << r.name;
        EXPECT_EQ(textOf(*it, "num"), r.num) << r.name;
        EXPECT_EQ(textOf(*it, "grip"), QString::fromUtf8("\u22EE\u22EE")) << r.name;
        const QWidget* thumb = testing::find(*it, "thumb");
        ASSERT_TRUE(thumb) << r.name;
        EXPECT_EQ(thumb->size(), QSize(60, 42)) << r.name;
        EXPECT_TRUE(testing::find(*it, "info")->isAncestorOf(testing::find(*it, "name"))) << r.name;
    }
    EXPECT_EQ(view->findChild<QLabel*>("count")->text(), "12");

    // Renaming and reformatting a page shows at once.
    Page wide = store->pages()[1];
    wide.set("name", "Spread");
    wide.set("orientation", "portrait");
    store->updatePage(wide);
    EXPECT_EQ(textOf(cards()[1], "name"), "Spread");
    EXPECT_EQ(textOf(cards()[1], "sub"), QString::fromUtf8("A4 \u00B7 V"));
}

TEST_F(PageList, AClickSelectsThePageAndTheCardSaysSo) {
    store->loadProject({"p", pages({"A", "B", "C", "D"})});
    EXPECT_EQ(marked("selected"), QStringList{"A"});

    click(cards()[2]);
    EXPECT_EQ(selectedName(), "C");
    EXPECT_EQ(marked("selected"), QStringList{"C"});
    EXPECT_EQ(view->findChild<QLabel*>("stage-position")->text(), "03 / 04");

    // Assistive technology: a list of options, each named by its page and telling whether
    // it is the selected one.
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list());
    ASSERT_TRUE(listAccess);
    EXPECT_EQ(listAccess->role(), QAccessible::List);
    const auto cs = cards();
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(cs[i]);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::ListItem);
        EXPECT_TRUE(a->text(QAccessible::Name).startsWith(textOf(cs[i], "name")))
            << a->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(a->text(QAccessible::Name).contains(QString::number(i + 1)));
        EXPECT_TRUE(a->state().selectable);
        EXPECT_EQ(a->state().selected, i == 2) << i;
    }

    // A selection made elsewhere moves the mark too; a page no card shows leaves none.
    store->select(store->pages()[0].id());
    EXPECT_EQ(marked("selected"), QStringList{"A"});
    store->select("nowhere");
    EXPECT_TRUE(marked("selected").isEmpty());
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
        const auto cs = cards();
        ui::PageCard* source = cs[c.from];
        click(source);
        const QString moved = selectedName();
        std::vector<QPoint> path;
        for (const int i : c.path)
            path.push_back(i < 0 ? onStage() : centre(cs[i]));
        drag(source, path, std::nullopt);
        EXPECT_EQ(marked("drag-over"), c.markedDuring) << c.name;
        QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier,
                            source->mapFromGlobal(path.back()));

        EXPECT_EQ(storeNames(), c.order) << c.name;
        EXPECT_EQ(shownNames(), c.order) << c.name;
        EXPECT_EQ(selectedName(), moved) << c.name << ": the selection follows the page";
        EXPECT_EQ(marked("selected"), QStringList{moved}) << c.name;
        EXPECT_TRUE(marked("drag-over").isEmpty()) << c.name;
        QStringList numbers;
        for (const QWidget* card : cards())
            numbers << textOf(card, "num");
        EXPECT_EQ(numbers, (QStringList{"01", "02", "03", "04"})) << c.name;
    }
}

TEST_F(PageList, EscapeCallsADragOff) {
    store->loadProject({"p", pages({"A", "B", "C"})});
    auto cs = cards();
    click(cs[0]);
    drag(cs[0], {centre(cs[2])}, std::nullopt);
    EXPECT_EQ(marked("drag-over"), QStringList{"C"});
    QTest::keyClick(cs[0], Qt::Key_Escape);
    EXPECT_TRUE(marked("drag-over").isEmpty());
    QTest::mouseRelease(cs[0], Qt::LeftButton, Qt::NoModifier, cs[0]->mapFromGlobal(centre(cs[2])));
    EXPECT_EQ(storeNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(PageList, ADragNearTheBottomScrollsTheListAndMarksWhatComesUnder) {
    std::vector<Page> ps;
    for (int i = 0; i < 40; ++i)
        ps.push_back(blankPage("P" + std::to_string(i + 1)));
    store->loadProject({"long", ps});
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    const QWidget* viewport = list()->viewport();
    const QPoint nearBottom =
        viewport->mapToGlobal(QPoint(viewport->width() / 2, viewport->height() - 4));
    ui::PageCard* second = cards()[1];
    drag(second, {nearBottom}, std::nullopt);
    QTest::qWait(300);
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);
    ASSERT_EQ(marked("drag-over").size(), 1);
    const QString target = marked("drag-over").front();
    QTest::mouseRelease(second, Qt::LeftButton, Qt::NoModifier, second->mapFromGlobal(nearBottom));

    // The page landed on the card under the pointer when it was let go; the list stays
    // where it is although the selected page is far above.
    const auto order = storeNames();
    EXPECT_EQ(order.indexOf("P2"), target.mid(1).toInt() - 1) << target.toStdString();
    EXPECT_GT(order.indexOf("P2"), 5);
    EXPECT_EQ(selectedName(), "P1");
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(PageList, CardsAnswerTheKeyboard) {
    std::vector<Page> ps;
    for (int i = 0; i < 30; ++i)
        ps.push_back(blankPage("P" + std::to_string(i + 1)));
    store->loadProject({"long", ps});
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto cs = cards();

    // Space or Enter on a focused card selects it.
    cs[2]->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(selectedName(), "P3");
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cs[3]);
    key(Qt::Key_Return);
    EXPECT_EQ(selectedName(), "P4");

    // The arrows move the selection; the focus and the view go with it.
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(selectedName(), "P24");
    const auto* focused = qobject_cast<const ui::PageCard*>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    EXPECT_EQ(textOf(focused, "name"), "P24");
    EXPECT_TRUE(inView(focused));
    for (int i = 0; i < 23; ++i)
        key(Qt::Key_Up);
    EXPECT_EQ(selectedName(), "P1");
    EXPECT_TRUE(inView(cs[0]));
    EXPECT_EQ(list()->verticalScrollBar()->value(), 0);

    // Delete on a focused card deletes the selected page; the focus stays in the list.
    key(Qt::Key_Delete);
    settle();
    EXPECT_EQ(storeNames().front(), "P2");
    EXPECT_EQ(selectedName(), "P2");
    EXPECT_TRUE(ui::hasClass(QApplication::focusWidget(), "page-card"));
    EXPECT_EQ(textOf(QApplication::focusWidget(), "name"), "P2");
    key(Qt::Key_Backspace);
    settle();
    EXPECT_EQ(selectedName(), "P3");

    // Tab follows the order of the pages, also after they moved.
    store->reorder(0, 2);  // P3 P4 P5 ... becomes P4 P5 P3 ...
    cs = cards();
    cs[0]->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        visited << textOf(QApplication::focusWidget(), "name");
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (QStringList{"P4", "P5", "P3", "P6"}));
    // Past the last card comes the foot's "Add page".
    store->select(store->pages().back().id());
    EXPECT_EQ(textOf(QApplication::focusWidget(), "name"), "P30");
    key(Qt::Key_Tab);
    const auto* add = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), "Add page");
}

TEST_F(PageList, OnlyTheChangedPageIsDrawnAgain) {
    std::vector<Page> ps;
    for (int i = 0; i < 8; ++i)
        ps.push_back(blankPage("P" + std::to_string(i + 1), {{"templateId", "grid"}}));
    store->loadProject({"p", ps});
    showThumbnails();

    PaintCounter counter;
    for (ui::PageCard* c : cards())
        counter.watch(testing::find(c, "thumb"));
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
    };
    for (const Step& s : steps) {
        const int before = thumbnails().drawnCount();
        s.act();
        showThumbnails();
        EXPECT_EQ(thumbnails().drawnCount() - before, s.drawn) << s.name;
    }

    // The slider step repainted its own card's picture and no other. The borders of the
    // cards whose selection changed ease for 0.12 s and repaint their cards meanwhile.
    QTest::qWait(300);
    counter.paints.clear();
    const std::string changed = *store->selected()->id();
    store->setParam("spacing", 9);
    showThumbnails();
    for (ui::PageCard* c : cards()) {
        const int paints = counter.paints[testing::find(c, "thumb")];
        if (c->page().id() == changed)
            EXPECT_GE(paints, 1) << textOf(c, "name").toStdString();
        else
            EXPECT_EQ(paints, 0) << textOf(c, "name").toStdString();
    }
}

TEST_F(PageList, AThumbnailShowsItsPageAndFollowsIt) {
    store->loadProject({"p", {blankPage("Dark", {{"bg", "#1A1A1A"}}), blankPage("Light")}});
    showThumbnails();
    const auto centreOf = [&](int card) {
        const QImage image = testing::find(cards()[card], "thumb")->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_LT(centreOf(0).lightness(), 60);
    EXPECT_GT(centreOf(1).lightness(), 240);

    Page dark = store->pages()[0];
    dark.set("bg", "#FFFFFF");
    store->updatePage(dark);
    showThumbnails();
    EXPECT_GT(centreOf(0).lightness(), 240);
    // Beside the sheet, landscape or narrow, the cell's own background shows.
    const QImage image = testing::find(cards()[0], "thumb")->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, image.height() / 2), ui::color(ui::Token::Bg2));
}

TEST_F(PageList, ALongProjectDrawsOnlyTheCardsInView) {
    std::vector<Page> ps;
    for (int i = 0; i < 200; ++i)
        ps.push_back(blankPage("P" + std::to_string(i + 1), {{"bg", "#1A1A1A"}}));
    showThumbnails();
    const int before = thumbnails().drawnCount();
    store->loadProject({"long", ps});
    showThumbnails();
    int inViewCount = 0;
    for (const ui::PageCard* c : cards())
        if (c->visibleRegion().isEmpty() == false) ++inViewCount;
    EXPECT_GT(inViewCount, 3);
    EXPECT_LE(thumbnails().drawnCount() - before, inViewCount);

    // Scrolled to the end, the last cards get their pictures.
    QScrollBar* bar = list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    showThumbnails();
    const QImage last = testing::find(cards().back(), "thumb")->grab().toImage();
    EXPECT_LT(last.pixelColor(last.width() / 2, last.height() / 2).lightness(), 60)
        << "the dark sheet";
    EXPECT_EQ(textOf(cards().back(), "num"), "200");
    EXPECT_LE(thumbnails().drawnCount() - before, 2 * inViewCount + 2);
    // The cards out of view are made while the editor is idle; in the end every page has
    // its card, in order.
    for (int i = 0; i < 100 && cards().size() < ps.size(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(shownNames(), storeNames());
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
    EXPECT_EQ(marked("selected"), (QStringList{"Twin 1", "Twin 2"}));

    // A page without an id cannot be selected by it: the selection stays.
    click(cards()[1]);
    EXPECT_EQ(marked("selected"), (QStringList{"Twin 1", "Twin 2"}));

    // Moves and deletions keep every card on its page.
    auto cs = cards();
    drag(cs[2], {centre(cs[0])}, centre(cs[0]));
    EXPECT_EQ(storeNames(), (QStringList{"Twin 2", "Twin 1", "No id", "Number id", "b"}));
    EXPECT_EQ(shownNames(), storeNames());
    store->reorder(4, 0);
    EXPECT_EQ(shownNames(), storeNames());
    store->select("b");
    store->deletePage();
    EXPECT_EQ(shownNames(), storeNames());
    store->loadProject({"p", pages({"x"})});
    EXPECT_EQ(shownNames(), QStringList{"x"});
}

}  // namespace
}  // namespace velmo::testing
