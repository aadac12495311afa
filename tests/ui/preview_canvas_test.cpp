// The preview canvas driven offscreen as a person would: fitting, zoom, pan, handles and
// arrows, pages it cannot draw, and the raster fast paths behind its speed.

#include "editor_fixture.hpp"

#include "ui/canvas_markers.hpp"
#include "ui/preview_canvas.hpp"
#include "ui/sheet_renderer.hpp"
#include "ui/thumbnails.hpp"

#include <QAccessible>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <map>

namespace velmo::testing {
namespace {

// Fixture for the preview canvas. Each test starts on a project with one page per case below,
// picks a page with select(), and then inspects the canvas, its sheet and the markers. The helpers
// always let the canvas settle first, so the checks see the finished picture and not one still
// being built.
class Canvas : public EditorTest {
  protected:
    Project startProject() override {
        // The page ids are what the tests pass to select(). Pages with no format give a sheet of
        // 148 by 210 mm, as the handle and width checks below show. The last two pages are the
        // refusal cases: one is refused while it is built, the other while it is painted.
        return {"canvas",
                {page("a5", "dots"),
                 page("a4l", "dots", {{"format", "a4"}, {"orientation", "landscape"}}),
                 page("p1", "persp1"), page("p2", "persp2"), page("p3", "persp3"),
                 page("grid", "grid"), page("unknown", "nope"),
                 // A spacing no slider reaches: far past the drawing budget.
                 page("dense", "dots", {{"params", {{"spacing", 0.05}, {"margin", 0}}}}),
                 page("dots-a4", "dots",
                      {{"format", "a4"}, {"params", {{"spacing", 2}, {"margin", 0}}}}),
                 page("grid-a4", "grid",
                      {{"format", "a4"}, {"params", {{"spacing", 2}, {"margin", 0}}}}),
                 // Within the drawing budget, far past the painting one.
                 page("rings", "polar", {{"params", {{"rings", 100000}}}})}};
    }

    // Selection goes through the store, as a click in the page list would, and then waits for the
    // canvas. Without the settle, the next check would see the previous page's picture.
    void select(const std::string& id) {
        store->select(id);
        settleCanvas();
    }
    // Takes the first PreviewCanvas under the editor view. The other helpers dereference the
    // result directly, so the view must hold one.
    ui::PreviewCanvas* canvas() const {
        auto all = view->findChildren<ui::PreviewCanvas*>();
        return all.empty() ? nullptr : all.front();
    }
    // Markers and pointer events are placed relative to this widget, not the canvas viewport.
    QWidget* sheet() const { return canvas()->sheet(); }
    // The first pass delivers the change to the canvas so a picture is requested. waitForPicture
    // then blocks until that picture exists. The second pass delivers what the finished picture
    // posts, such as marker moves and repaints, so the widgets match it.
    void settleCanvas() {
        QApplication::processEvents();
        canvas()->waitForPicture();
        QApplication::processEvents();
    }
    // Sends an angle delta only, with no pixel delta, at the centre of `w`. Sending it straight to
    // `w` targets that widget whatever lies under the cursor. 120 is one wheel notch.
    void wheel(QWidget* w, int angleY) {
        // The same point is given in local and in global coordinates, because QWheelEvent takes
        // both.
        const QPointF at = QRectF(w->rect()).center();
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        // Synchronous: the zoom has changed by the time this returns, with no event loop needed.
        QApplication::sendEvent(w, &e);
    }
    // The markers in view, by class.
    std::vector<QWidget*> shown(const QString& cls) const { return findShown(cls); }
    // A widget's centre in the sheet's coordinates.
    QPointF onSheet(const QWidget* w) const {
        // geometry() is in the parent's coordinates, so the centre is mapped from the parent.
        // QRect::center gives an integer pixel, rounded down for even sizes. The half pixel moves
        // the point to that pixel's middle, which matches the fractional positions the canvas
        // computes.
        return QPointF(sheet()->mapFrom(w->parentWidget(), w->geometry().center())) +
               QPointF(0.5, 0.5);
    }
    // The first caption whose centre is within 40 px of the marker's centre on both axes wins. If
    // none is that close, the result is an empty QString, which fails any label comparison.
    QString captionOf(const QWidget* marker, const QString& cls) const {
        // Captions sit beside their markers, in the same layer.
        for (auto* c : findAll<ui::MarkerCaption>(view.get(), cls))
            if (std::abs(c->geometry().center().x() - marker->geometry().center().x()) < 40 &&
                std::abs(c->geometry().center().y() - marker->geometry().center().y()) < 40)
                return c->text();
        // No caption near the marker.
        return {};
    }
    // Parameters as the template sees them: the page's own values resolved against the template's.
    // The page's template must be known, because findTemplate's result is dereferenced. An unknown
    // id gives empty Json.
    Json paramsOf(const std::string& id) const {
        for (const Page& p : store->pages())
            if (p.id() == id) return resolveParams(*findTemplate(p.templateId()), p.params());
        return {};
    }
};

// The fit scale is pixels per millimetre. For A5 in a 1280 by 860 window, the height is limited:
// 660/210 gives 660 px tall and 148·660/210 = 465.1, so 465 px wide. A4 landscape is limited by
// width: 560/297 gives 560 px, and 210·560/297 = 395.96, so 396 px. In a 1000 px tall window, A5
// reaches the 700 px cap: 148·700/210 = 493.3, so 493 px.
TEST_F(Canvas, TheSheetFitsTheWindow) {
    struct Case {
        const char* name;
        const char* page;
        QSize window;
        double fit;
        QSize sheet;
    };
    const Case cases[] = {
        {"A5 portrait", "a5", {1280, 860}, 660.0 / 210, {465, 660}},
        {"A4 landscape", "a4l", {1280, 860}, 560.0 / 297, {560, 396}},
        {"tall window: at most 700 px", "a5", {1280, 1000}, 700.0 / 210, {493, 700}},
    };
    // The window is resized before the page is selected, so the fit is computed for the new stage.
    for (const Case& c : cases) {
        view->resize(c.window);
        select(c.page);
        EXPECT_NEAR(canvas()->fitScale(), c.fit, 1e-9) << c.name;
        // The sheet's size is the page size times the fit, rounded to whole pixels.
        EXPECT_EQ(sheet()->size(), c.sheet) << c.name;
        // Centred in the stage while it fits.
        const QPoint centre = sheet()->mapTo(canvas(), sheet()->rect().center());
        // The tolerance of one pixel absorbs rounding in both the sheet's integer size and the
        // viewport's halving.
        EXPECT_NEAR(centre.x(), canvas()->viewport()->width() / 2, 1) << c.name;
        EXPECT_NEAR(centre.y(), canvas()->viewport()->height() / 2, 1) << c.name;
    }
    // The classes are the style hooks the stylesheet matches. The paper look and the stage
    // backdrop depend on them.
    EXPECT_TRUE(ui::hasClass(sheet(), "paper"));
    EXPECT_EQ(sheet()->toolTip(),
              QString::fromUtf8("Scroll to zoom \u00B7 drag to pan \u00B7 double-click to reset"));
    EXPECT_TRUE(ui::hasClass(canvas(), "stage-canvas"));
}

// Sees the regions painted on the widgets it watches.
class PaintedRegions : public QObject {
  public:
    // All regions painted, per watched object, added up over every paint event until the map is
    // cleared.
    std::map<QObject*, QRegion> painted;

  protected:
    // Returns false, so the filter only observes: each paint event still reaches its widget and
    // draws as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted[watched] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A new picture should repaint only the opaque interior. The stage beneath the sheet and the
// sheet's own frame are left alone, except at the rounded corners.
TEST_F(Canvas, ANewPictureRepaintsTheSheetWithoutTheStageBehindIt) {
    select("grid");
    QWidget* interior = sheet()->findChild<QWidget*>("sheet-interior");
    ASSERT_NE(interior, nullptr);
    // With an opaque interior, Qt does not paint the parent's background under it first. The
    // checks below rely on that.
    EXPECT_TRUE(interior->testAttribute(Qt::WA_OpaquePaintEvent));
    // All of the sheet but the squares its rounded corners reach into.
    const int w = sheet()->width(), h = sheet()->height();
    // Each rounded corner stays within a 3 px square, and the interior's mask leaves those squares
    // out.
    const QRegion corners = QRegion(0, 0, 3, 3) + QRegion(w - 3, 0, 3, 3) +
                            QRegion(0, h - 3, 3, 3) + QRegion(w - 3, h - 3, 3, 3);
    EXPECT_EQ(interior->geometry(), sheet()->rect());
    EXPECT_EQ(interior->mask(), QRegion(sheet()->rect()) - corners);
    PaintedRegions watch;
    // One filter watches all three layers, so a repaint of any of them shows up in its own entry.
    for (QObject* o : {static_cast<QObject*>(canvas()->viewport()), static_cast<QObject*>(interior),
                       static_cast<QObject*>(sheet())})
        o->installEventFilter(&watch);
    // A new spacing is a new page value, so a new picture has to be painted.
    Page changed = *store->selected();
    changed.set("params", Json{{"spacing", 7}});
    store->updatePage(changed);
    settleCanvas();
    // Flushes pending update requests now, so their paint events are recorded before the checks
    // read them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // Without this, the regions below could belong to an earlier picture, and the checks would not
    // say anything about the new one.
    ASSERT_TRUE(canvas()->picture().request.page.sameValue(*store->selected()));
    // The picture is painted by the interior; behind it, nothing.
    EXPECT_EQ(watch.painted[interior], interior->mask());
    // The interior's mask in viewport coordinates: the part of the stage the new picture covers.
    const QRegion behind =
        interior->mask().translated(interior->mapTo(canvas()->viewport(), QPoint(0, 0)));
    // The stage under the picture is not repainted, and neither is the sheet's frame.
    EXPECT_TRUE((watch.painted[canvas()->viewport()] & behind).isEmpty());
    EXPECT_TRUE((watch.painted[sheet()] & interior->mask()).isEmpty());
    // The corners are painted over the stage, as before.
    EXPECT_EQ(watch.painted[sheet()], corners);
    // The view round the sheet, where its shadow lies, stays as it was.
    const QRect onView(sheet()->mapTo(canvas()->viewport(), QPoint(0, 0)), sheet()->size());
    // Nothing outside the sheet's footprint is repainted either, so the shadow around it is kept.
    EXPECT_TRUE((watch.painted[canvas()->viewport()] - onView).isEmpty());
    // Until the sheet moves or grows: then its shadow is painted afresh, below it too.
    watch.painted.clear();
    // A new zoom moves and resizes the sheet, which leaves its old shadow out of date.
    canvas()->setZoom(0.8);
    settleCanvas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QRect moved(sheet()->mapTo(canvas()->viewport(), QPoint(0, 0)), sheet()->size());
    // A point 40 px below the moved sheet's bottom edge, in the shadow band, must now be
    // repainted.
    EXPECT_TRUE(watch.painted[canvas()->viewport()].contains(
        QPoint(moved.center().x(), moved.bottom() + 40)));
}

// The zoom is multiplicative: each notch multiplies it by exp(0.15), about 1.1618. After 41
// notches up, it would be exp(6.15) ≈ 469, so it is clamped to 6. Sixty notches down from 6 would
// give 6·exp(−9), so it is clamped to 0.4. A double click sets it back to 1, the fit.
TEST_F(Canvas, TheWheelZoomsOverTheSheetWithinLimitsAndDoubleClickResets) {
    select("a5");
    const double fit = canvas()->fitScale();
    wheel(sheet(), 120);  // one notch up: 100 px of scrolling, about 1.162 times
    EXPECT_NEAR(canvas()->zoom(), std::exp(0.15), 1e-9);
    // The width is 148 mm times the fit times the zoom, within the half pixel that rounding to an
    // integer size allows.
    EXPECT_NEAR(sheet()->width(), 148 * fit * std::exp(0.15), 0.5);
    for (int i = 0; i < 40; ++i)
        wheel(sheet(), 120);
    // Exact equality: the clamp stores the limit itself, not a value near it.
    EXPECT_EQ(canvas()->zoom(), 6);
    for (int i = 0; i < 60; ++i)
        wheel(sheet(), -120);
    EXPECT_EQ(canvas()->zoom(), 0.4);
    // Beside the sheet the wheel does not zoom.
    wheel(canvas()->viewport(), 120);
    EXPECT_EQ(canvas()->zoom(), 0.4);
    QTest::mouseDClick(sheet(), Qt::LeftButton, Qt::NoModifier, sheet()->rect().center());
    EXPECT_EQ(canvas()->zoom(), 1);
    // Back to the 660 px height of the fitted A5 sheet.
    EXPECT_EQ(sheet()->height(), 660);
}

TEST_F(Canvas, DraggingPansOnlyWhileTheSheetOverflows) {
    select("a5");
    auto* h = canvas()->horizontalScrollBar();
    auto* v = canvas()->verticalScrollBar();
    // Presses on the sheet's centre, then moves and releases over the whole window. The `inspect`
    // flag checks the "panning" class while the button is held, but only in the case where panning
    // is expected.
    const auto drag = [&](QPoint by, bool inspect) {
        const QPoint from = sheet()->rect().center();
        QTest::mousePress(sheet(), Qt::LeftButton, Qt::NoModifier, from);
        if (inspect) {
            EXPECT_TRUE(ui::hasClass(sheet(), "panning"));
        }
        // The moves go on over the rest of the window.
        const QPoint start = sheet()->mapTo(view.get(), from);
        // Two steps, so the pan is seen following the pointer rather than jumping once.
        QTest::mouseMove(view.get(), start + by / 2);
        QTest::mouseMove(view.get(), start + by);
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, start + by);
    };
    // At the fit, the sheet does not overflow. The drag must leave both scroll bars at 0 and never
    // enter panning.
    drag({-60, -50}, false);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_FALSE(ui::hasClass(sheet(), "panning"));

    // At three times the fit, the A5 sheet is about 1396 by 1980 px. Both bars can scroll.
    canvas()->setZoom(3);
    settleCanvas();
    h->setValue(200);
    v->setValue(300);
    // The content follows the pointer. Dragging by (−60, −50) adds 60 and 50 to the scroll values:
    // 200 becomes 260 and 300 becomes 350.
    drag({-60, -50}, true);
    EXPECT_EQ(h->value(), 260);
    EXPECT_EQ(v->value(), 350);
    EXPECT_FALSE(ui::hasClass(sheet(), "panning"));
    // After the release, both the style class and the canvas's own state are cleared.
    EXPECT_FALSE(canvas()->panning());

    // Zoom and scroll carry over to another page.
    select("p1");
    // Changing pages keeps the viewer's zoom and scroll instead of fitting again.
    EXPECT_EQ(canvas()->zoom(), 3);
    EXPECT_EQ(h->value(), 260);
    EXPECT_EQ(v->value(), 350);
}

// At 6 times the fit, only part of the A4 sheet is in view, and the picture is built for a region
// around it. The check is that this region follows the scroll.
TEST_F(Canvas, AtHighZoomThePartInViewIsPaintedWhereverThePanGoes) {
    select("grid-a4");
    canvas()->setZoom(6);
    settleCanvas();
    const QRectF sheetRect(QPointF(), QSizeF(sheet()->size()));
    // The part of the sheet in the viewport: visibleBounds' origin moved back by 14 px, one
    // viewport wide and tall, and clipped to the sheet.
    const auto inView = [&] {
        const auto b = canvas()->visibleBounds();
        return QRectF(b.minX - 14, b.minY - 14, canvas()->viewport()->width(),
                      canvas()->viewport()->height()) &
               sheetRect;
    };
    auto* h = canvas()->horizontalScrollBar();
    auto* v = canvas()->verticalScrollBar();
    // The three scroll positions are the top left, the bottom right, and a point inside the range.
    for (const QPoint scroll : {QPoint(0, 0), QPoint(h->maximum(), v->maximum()),
                                QPoint(h->maximum() / 2, v->maximum() / 3)}) {
        h->setValue(scroll.x());
        v->setValue(scroll.y());
        settleCanvas();
        const QRectF region = canvas()->picture().request.region;
        // The requested region is under a quarter of the sheet's area: only the neighbourhood of
        // the view is painted, not the whole sheet.
        EXPECT_LT(region.width() * region.height(), sheetRect.width() * sheetRect.height() / 4);
        EXPECT_TRUE(region.contains(inView())) << scroll.x() << "," << scroll.y();
        // Grid lines in view, not a bare sheet.
        const QImage shot = sheet()->grab(inView().toRect()).toImage();
        int inked = 0;
        // Sampling every second pixel on both axes is enough to find grid lines at this zoom.
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                inked += shot.pixelColor(x, y) != QColor("#FFFFFF");
        EXPECT_GT(inked, 100) << scroll.x() << "," << scroll.y();
    }
}

// For the two- and three-point perspective pages at the fit, every vanishing point lies off the
// view. Each one shows as an arrow on the edge it lies beyond. Angles are in degrees, with 0
// pointing right, 180 left and 90 down, because screen y grows downward.
TEST_F(Canvas, HandlesOutOfViewShowAsArrowsAtTheEdges) {
    struct Arrow {
        QString label;
        char edge;  // l, r, b
        double angle;
    };
    struct Case {
        const char* page;
        std::vector<Arrow> arrows;
    };
    const Case cases[] = {
        {"p2", {{"VPL", 'l', 180}, {"VPR", 'r', 0}}},
        {"p3", {{"VPL", 'l', 180}, {"VPR", 'r', 0}, {"VPV", 'b', 90}}},
    };
    for (const Case& c : cases) {
        select(c.page);
        // None of these pages' points are in view at the fit, so no handle markers show.
        EXPECT_TRUE(shown("handle").empty()) << c.page;
        const auto arrows = findShown<ui::ArrowMarker>("vp-arrow");
        ASSERT_EQ(arrows.size(), c.arrows.size()) << c.page;
        const auto b = canvas()->visibleBounds();
        // Handle positions are in millimetres on the page. Multiplying by scale() gives sheet
        // pixels.
        const auto handles = pageHandles(*store->selected());
        for (const Arrow& want : c.arrows) {
            const ui::ArrowMarker* arrow = nullptr;
            for (auto* a : arrows)
                if (a->accessibleName() == want.label) arrow = a;
            ASSERT_TRUE(arrow) << c.page << " " << want.label.toStdString();
            EXPECT_EQ(captionOf(arrow, "arrow-label"), want.label);
            EXPECT_NEAR(arrow->angle(), want.angle, 1e-9) << want.label.toStdString();
            // A button that brings its handle into view (see ArrowsBringTheirHandlesIntoView).
            QAccessibleInterface* access =
                QAccessible::queryAccessibleInterface(const_cast<ui::ArrowMarker*>(arrow));
            EXPECT_EQ(access->role(), QAccessible::Button);
            EXPECT_TRUE(access->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            const QPointF at = onSheet(arrow);
            const Handle& h = *std::find_if(handles.begin(), handles.end(), [&](const Handle& h) {
                return QString::fromStdString(h.label) == want.label;
            });
            // The current pixels per millimetre, including zoom.
            const double s = canvas()->scale();
            if (want.edge == 'l') {
                EXPECT_NEAR(at.x(), b.minX, 1);
            }
            if (want.edge == 'r') {
                EXPECT_NEAR(at.x(), b.maxX, 1);
            }
            if (want.edge == 'b') {
                // At the foot of the stage, above the band where toasts show.
                EXPECT_NEAR(at.y(), canvas()->arrowMaxY(), 1);
                EXPECT_LT(canvas()->arrowMaxY(), b.maxY);
                EXPECT_NEAR(at.x(), h.x * s, 1);
            } else {
                // Side arrows keep the point's own height, so they sit where the horizon meets the
                // edge.
                EXPECT_NEAR(at.y(), h.y * s, 1) << "at the horizon's height";
            }
        }
    }
}

// Zooming out, one notch at a time, stops when the first handle appears or at the 0.4 minimum,
// whichever comes first. The first handle to appear is vpL, outside the page.
TEST_F(Canvas, ZoomingOutBringsAHandleIntoViewAsAnOffPageMarker) {
    select("p2");
    EXPECT_EQ(shown("vp-arrow").size(), 2u);
    while (shown("handle").empty() && canvas()->zoom() > 0.4)
        wheel(sheet(), -120);
    const auto handles = findShown<ui::HandleMarker>("handle");
    ASSERT_FALSE(handles.empty());
    ui::HandleMarker* vpl = handles.front();
    EXPECT_EQ(vpl->key(), "vpL");
    // The point lies beyond the paper, so its marker is drawn as off the page.
    EXPECT_TRUE(vpl->offPage());
    EXPECT_EQ(vpl->accessibleName(), "VPL");
    // Its caption shows only while the pointer is over it.
    auto* caption = findAll<ui::MarkerCaption>(view.get(), "handle-label").front();
    EXPECT_EQ(caption->text(), "VPL (off)");
    EXPECT_FALSE(caption->isVisible());
    // Through the window, as the platform delivers a pointer: a hover sent by moving the
    // cursor lands at the wrong place on a screen that scales its pixels.
    QWindow* window = vpl->window()->windowHandle();
    QTest::mouseMove(window, window->mapFromGlobal(vpl->mapToGlobal(vpl->rect().center())));
    // Time for the caption to finish appearing, which the full opacity below confirms.
    QTest::qWait(250);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->opacity(), 1);
    // The caption ignores the mouse. Otherwise it would take the hover from the marker beneath it
    // and hide itself again.
    EXPECT_TRUE(caption->testAttribute(Qt::WA_TransparentForMouseEvents));
    const double s = canvas()->scale();
    // The point lies 0.4 page widths left of the sheet. Its x parameter is a fraction of the 148
    // mm width, as the drag check at the end of DraggingAVanishingPoint also uses.
    EXPECT_NEAR(onSheet(vpl).x(), -0.4 * 148 * s, 1);
}

// Two ways a drag ends: clamping when the page has one point, and free movement off the sheet when
// it has two.
TEST_F(Canvas, DraggingAVanishingPoint) {
    // One point: held at the drawing area's right edge while the pointer goes on.
    select("p1");
    auto markers = findShown<ui::HandleMarker>("handle");
    ASSERT_EQ(markers.size(), 1u);
    ui::HandleMarker* vp = markers.front();
    EXPECT_FALSE(vp->offPage());
    const double s = canvas()->scale();
    // A vpX of 0.5 puts the point at the page's centre, 74 by 105 mm on a 148 by 210 mm page.
    EXPECT_NEAR(onSheet(vp).x(), 74 * s, 1);
    EXPECT_NEAR(onSheet(vp).y(), 105 * s, 1);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, vp->rect().center());
    EXPECT_TRUE(vp->pressed());
    // A press without any move must not write to the page, or a plain click would add an undo
    // step.
    EXPECT_EQ(paramsOf("p1")["vpX"], 0.5) << "the press alone changes nothing";
    const QPoint start = vp->mapTo(view.get(), vp->rect().center());
    // Out over the inspector, far past the sheet.
    for (int x : {100, 250, 500})
        QTest::mouseMove(view.get(), start + QPoint(x, 0));
    // However far the pointer goes past the sheet, the parameter stops at 1.
    EXPECT_EQ(paramsOf("p1")["vpX"], 1);
    settleCanvas();
    // With vpX at 1, the marker stands 15 mm in from the sheet's right edge, at 133 mm.
    EXPECT_NEAR(onSheet(vp).x(), (148 - 15) * s, 1) << "on the area's right edge";
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(500, 0));
    EXPECT_FALSE(vp->pressed());
    QTest::mouseMove(view.get(), start + QPoint(-100, 0));
    // The release ends the drag: later moves with no button pressed leave the parameter at 1.
    EXPECT_EQ(paramsOf("p1")["vpX"], 1) << "moves after the release drag nothing";

    // Two points: the VP follows the pointer, off the sheet too, once it is in view.
    select("p2");
    // At the 0.4 minimum, vpL's marker is in view, even though it lies off the sheet.
    canvas()->setZoom(0.4);
    settleCanvas();
    ui::HandleMarker* vpl = nullptr;
    for (auto* m : findShown<ui::HandleMarker>("handle"))
        if (m->key() == "vpL") vpl = m;
    ASSERT_TRUE(vpl);
    const QPoint from = vpl->mapTo(view.get(), vpl->rect().center());
    QTest::mousePress(vpl, Qt::LeftButton, Qt::NoModifier, vpl->rect().center());
    QTest::mouseMove(view.get(), from + QPoint(10, 0));
    QTest::mouseMove(view.get(), from + QPoint(20, 0));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 0));
    const QPointF to = sheet()->mapFrom(view.get(), from + QPoint(20, 0));
    // The parameter is the release point in sheet pixels, divided by the scale to get millimetres
    // and by 148 to get a fraction of the page width.
    EXPECT_NEAR(paramsOf("p2")["vpLX"].get<double>(), to.x() / canvas()->scale() / 148, 1e-9);
}

// A key press on `w`, held down (auto-repeated) or not.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
           bool repeat = false) {
    // Empty text: only the key code and modifiers matter to the handle.
    QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &e);
}
// Auto-repeat arrives as a release and press pair, both with the repeat flag set. This helper
// sends the release half.
void release(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             bool repeat = false) {
    QKeyEvent e(QEvent::KeyRelease, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &e);
}

// Moving a vanishing point from the keyboard. Arrows move it 1 mm, Shift moves it 10, and
// everything from a key's first press to its final release is one undo step.
TEST_F(Canvas, AVanishingPointMovesByKeysOneUndoStepPerHeldKey) {
    select("p3");
    // vpV lies below the view at the fit. Revealing it brings its marker into view so it can take
    // the focus.
    ASSERT_TRUE(canvas()->revealHandle("vpV"));
    settleCanvas();
    ui::HandleMarker* vpv = nullptr;
    for (auto* m : findShown<ui::HandleMarker>("handle"))
        if (m->key() == "vpV") vpv = m;
    ASSERT_TRUE(vpv);
    // Reached by Tab from the page itself, in the order of the page's points.
    canvas()->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        // Three Tabs from the canvas give the points' focus order. It must follow the page's point
        // order.
        key(Qt::Key_Tab);
        order << QApplication::focusWidget()->accessibleName();
    }
    EXPECT_EQ(order, (QStringList{"VPL", "VPR", "VPV"}));
    ASSERT_TRUE(vpv->hasFocus());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(vpv);
    // As a slider, the point reports its position as a value that screen readers can speak.
    EXPECT_EQ(access->role(), QAccessible::Slider);
    // vpV is the page's last handle. Its position before any key is pressed is the reference for
    // the steps.
    const Handle start = pageHandles(*store->selected()).back();
    const QString where = access->text(QAccessible::Value);
    EXPECT_TRUE(where.contains("from the left")) << where.toStdString();
    EXPECT_TRUE(access->text(QAccessible::Description).contains(where));

    struct Step {
        const char* name;
        std::function<void()> keys;
        // Negative dy is upward, because page y grows downward.
        double dx, dy;  // millimetres from the point before
    };
    const Step steps[] = {
        {"a press of Right", [&] { press(vpv, Qt::Key_Right), release(vpv, Qt::Key_Right); }, 1, 0},
        {"Shift and Up",
         [&] {
             press(vpv, Qt::Key_Up, Qt::ShiftModifier);
             release(vpv, Qt::Key_Up, Qt::ShiftModifier);
         },
         0, -10},
        {"Left held for three repeats",
         [&] {
             press(vpv, Qt::Key_Left);
             for (int i = 0; i < 3; ++i) {
                 release(vpv, Qt::Key_Left, Qt::NoModifier, true);
                 press(vpv, Qt::Key_Left, Qt::NoModifier, true);
             }
             release(vpv, Qt::Key_Left);
         },
         -4, 0},
    };
    Handle before = start;
    for (const Step& st : steps) {
        // The undo count before the keys, so each step can be checked to add exactly one entry.
        const std::size_t undoable = history->undoSteps();
        st.keys();
        settleCanvas();
        const Handle now = pageHandles(*store->selected()).back();
        EXPECT_NEAR(now.x, before.x + st.dx, 1e-9) << st.name;
        EXPECT_NEAR(now.y, before.y + st.dy, 1e-9) << st.name;
        EXPECT_EQ(history->undoSteps(), undoable + 1) << st.name << ": one step";
        EXPECT_EQ(history->undoLabel(), "Move vanishing point") << st.name;
        before = now;
        EXPECT_TRUE(vpv->hasFocus()) << st.name;
        // The spoken value must change with the point, not stay on its first text.
        EXPECT_TRUE(access->text(QAccessible::Value) != where) << st.name;
    }
    // Up and Down are the point's while it has the focus, not the page list's.
    EXPECT_EQ(store->selected()->id(), "p3");
    // Undo takes back only the last step, the held Left, and leaves the first two moves in place.
    trigger("undo");
    settleCanvas();
    EXPECT_NEAR(pageHandles(*store->selected()).back().x, start.x + 1, 1e-9);
    EXPECT_NEAR(pageHandles(*store->selected()).back().y, start.y - 10, 1e-9);
}

// Each way of activating an arrow must zoom out just far enough to show its point. When the
// keyboard activated it, the focus moves on to the point.
TEST_F(Canvas, ArrowsBringTheirHandlesIntoView) {
    select("p2");
    const auto arrowOf = [&](const QString& label) -> ui::ArrowMarker* {
        for (auto* a : findShown<ui::ArrowMarker>("vp-arrow"))
            if (a->accessibleName() == label) return a;
        return nullptr;
    };
    const auto handleOf = [&](const QString& key) -> ui::HandleMarker* {
        for (auto* m : findShown<ui::HandleMarker>("handle"))
            if (m->key() == key) return m;
        return nullptr;
    };
    struct Case {
        const char* name;
        QString label, key;
        std::function<void(ui::ArrowMarker*)> activate;
    };
    const Case cases[] = {
        {"Enter", "VPL", "vpL",
         [&](ui::ArrowMarker* a) {
             a->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Return);
         }},
        {"space", "VPR", "vpR",
         [&](ui::ArrowMarker* a) {
             a->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Space);
         }},
        {"a click", "VPL", "vpL", [&](ui::ArrowMarker* a) { click(a); }},
    };
    for (const Case& c : cases) {
        // The keyboard elsewhere: a focused point would hold the view on itself.
        view->pageList()->setFocus(Qt::OtherFocusReason);
        canvas()->setZoom(1);
        settleCanvas();
        ui::ArrowMarker* arrow = arrowOf(c.label);
        ASSERT_TRUE(arrow) << c.name;
        EXPECT_FALSE(handleOf(c.key)) << c.name;
        c.activate(arrow);
        settleCanvas();
        ui::HandleMarker* handle = handleOf(c.key);
        ASSERT_TRUE(handle) << c.name << ": shown after zooming out";
        EXPECT_LT(canvas()->zoom(), 1) << c.name;
        // A click does not move the keyboard focus, so the focus check applies only to the key
        // cases.
        if (std::string(c.name) != "a click") {
            EXPECT_TRUE(handle->hasFocus()) << c.name << ": the keyboard goes on to the point";
        }
        // Just enough: a little closer and it is out of view again.
        const double enough = canvas()->zoom();
        view->pageList()->setFocus(Qt::OtherFocusReason);
        canvas()->setZoom(enough * 1.02);
        settleCanvas();
        EXPECT_FALSE(handleOf(c.key)) << c.name << " at " << enough;
    }
}

TEST_F(Canvas, MarkersAndCaptionsStayInViewAndClearOfToasts) {
    select("p3");
    // The toast must appear before the arrows and captions are measured against it.
    editor->notify("Page added");  // a toast at the foot of the window
    QApplication::processEvents();
    const QRect toast = editor->toast().geometry();
    // From here on, this local rectangle, in viewport coordinates, hides the fixture's `view`
    // widget.
    const QRect view = canvas()->viewport()->rect();
    ASSERT_EQ(findShown<ui::ArrowMarker>("vp-arrow").size(), 3u);
    for (auto* arrow : findShown<ui::ArrowMarker>("vp-arrow")) {
        // The arrow's round disc: a square of kDiameter placed 13 px up and left of the marker's
        // centre.
        const QRect disc =
            QRect(QPoint(), QSize(ui::ArrowMarker::kDiameter, ui::ArrowMarker::kDiameter))
                .translated(arrow->geometry().center() - QPoint(13, 13));
        EXPECT_TRUE(view.contains(disc)) << arrow->accessibleName().toStdString();
        // The toast's pill lies 40 px inside its widget (room for its shadow).
        const QRect pill = toast.adjusted(40, 40, -40, -40);
        // The disc and the toast's geometry are compared in the editor's coordinates.
        const QRect inEditor(canvas()->viewport()->mapTo(editor, disc.topLeft()), disc.size());
        EXPECT_FALSE(inEditor.intersects(pill)) << arrow->accessibleName().toStdString();
    }
    for (auto* caption : findShown<ui::MarkerCaption>("arrow-label")) {
        EXPECT_TRUE(view.contains(caption->geometry())) << caption->text().toStdString();
        const QRect inEditor(canvas()->viewport()->mapTo(editor, caption->geometry().topLeft()),
                             caption->size());
        EXPECT_FALSE(inEditor.intersects(editor->toast().geometry().adjusted(40, 40, -40, -40)))
            << caption->text().toStdString();
    }
}

// Markers come from the page's template. They go away when the template has no points and come
// back unchanged when it has them again.
TEST_F(Canvas, MarkersFollowTheTemplate) {
    select("p2");
    const auto angles = [&] {
        std::vector<double> out;
        for (auto* a : findShown<ui::ArrowMarker>("vp-arrow"))
            out.push_back(a->angle());
        // Sorted, so the comparison does not depend on the order the markers are found in.
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = angles();
    ASSERT_EQ(before.size(), 2u);
    // The same page turned into a grid, then back.
    const Page p2 = *store->selected();
    Page grid = p2;
    // The same page and parameters, with only the template changed.
    grid.set("templateId", "grid");
    store->updatePage(grid);
    settleCanvas();
    EXPECT_TRUE(shown("vp-arrow").empty());
    EXPECT_TRUE(shown("handle").empty());
    store->updatePage(p2);
    settleCanvas();
    EXPECT_EQ(angles(), before);
    // A page of an unknown template: the bare sheet, no markers.
    select("unknown");
    EXPECT_TRUE(shown("vp-arrow").empty());
    EXPECT_TRUE(shown("handle").empty());
    const ui::SheetPicture& picture = canvas()->picture();
    // An unknown template is not refused. It simply draws nothing.
    EXPECT_FALSE(picture.refusal);
    // No primitive was drawn by any path.
    EXPECT_EQ(picture.stats.stroked + picture.stats.filledAsRects + picture.stats.stamped +
                  picture.stats.oneByOne,
              0u);
    const QImage shot = sheet()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor("#FFFFFF"));
}

// A page refused while it is built says why once, in a toast, and then shows only paper.
TEST_F(Canvas, APageTooDenseToDrawShowsTheBareSheetAndSaysWhyOnce) {
    select("dense");
    EXPECT_TRUE(canvas()->picture().refusal);
    EXPECT_TRUE(view->toastMessage().startsWith("This page cannot be shown: the page is too dense"))
        << view->toastMessage().toStdString();
    // Another message replaces the toast. If the refusal toast came back after the zoom, this one
    // would be gone.
    view->notify("something else");
    // Painted again at another zoom: nothing said again.
    canvas()->setZoom(2);
    settleCanvas();
    // repaint() paints synchronously, so a second refusal message, if there were one, would be
    // raised before the check below.
    sheet()->repaint();
    EXPECT_EQ(view->toastMessage(), "something else");
    EXPECT_TRUE(canvas()->picture().refusal);
    // Nothing was filled or stroked at the new zoom either.
    EXPECT_EQ(canvas()->picture().stats.filledAsRects + canvas()->picture().stats.stroked, 0u);
}

// A page refused while it is painted says why in the toast, and on the sheet as a mark at the
// middle.
TEST_F(Canvas, APageTooDenseToPaintSaysWhyOnTheSheetOnce) {
    select("rings");
    ASSERT_TRUE(canvas()->picture().refusal);
    EXPECT_EQ(*canvas()->picture().refusal, QString::fromUtf8(kTooMuchToPaintMessage));
    EXPECT_EQ(view->toastMessage(),
              "This page cannot be shown: " + QString::fromUtf8(kTooMuchToPaintMessage));
    // The sheet: bare paper, the mark in the middle, no rings.
    const QImage shot = sheet()->grab().toImage();
    const QColor paper("#FFFFFF");
    // Paper both away from the middle and in the middle column's lower part, so no rings were
    // drawn.
    EXPECT_EQ(shot.pixelColor(shot.width() / 5, shot.height() / 5), paper);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() * 4 / 5), paper);
    int marked = 0;
    // Walking down the middle column to halfway must cross the mark.
    for (int y = 0; y < shot.height() / 2; ++y)
        marked += shot.pixelColor(shot.width() / 2, y) != paper;
    EXPECT_GT(marked, 0);
    view->notify("something else");
    canvas()->setZoom(2);
    settleCanvas();
    EXPECT_EQ(view->toastMessage(), "something else");  // said once per page value
    EXPECT_TRUE(canvas()->picture().refusal);
}

// Thumbnails use the same refusal check as the preview. A refused page is paper with the mark at
// the middle, and a drawable page shows ink outside the middle.
TEST(Thumbnail, APageThePreviewRefusesShowsTheBareSheetAndTheMark) {
    struct Case {
        const char* name;
        Page page;
        bool refused;
    };
    const Case cases[] = {
        {"too dense to paint", page("rings", "polar", {{"params", {{"rings", 100000}}}}), true},
        {"too dense to build",
         page("dense", "dots", {{"params", {{"spacing", 0.05}, {"margin", 0}}}}), true},
        {"a polar page", page("polar", "polar"), false},
        {"the densest dots the sliders reach",
         page("dots", "dots", {{"params", {{"spacing", 2}, {"margin", 0}}}}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::previewRefusal(c.page).has_value(), c.refused) << c.name;
        // A 68 by 96 thumbnail at pixel ratio 1, so (34, 48) is its centre.
        const QImage image = ui::drawThumbnail(c.page, QSize(68, 96), 1);
        // Outside the middle, where the mark stands, only paper; the mark itself shows.
        const QColor paper("#FFFFFF");
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The middle box is 31 px on each side, x from 19 to 49 and y from 33 to 63. The
                // mark stays inside it.
                const bool middle = std::abs(x - 34) < 16 && std::abs(y - 48) < 16;
                const QColor px = image.pixelColor(x, y);
                // Fully opaque pixels other than paper outside the middle box count as drawn ink.
                if (!middle && px.alpha() == 255 && px != paper) ++drawn;
            }
        if (c.refused) {
            EXPECT_EQ(drawn, 0) << c.name;
            EXPECT_NE(image.pixelColor(34, 48), paper) << c.name;
        } else {
            EXPECT_GT(drawn, 0) << c.name;
        }
    }
}

// The densest dots are stamped and the densest grid filled as rectangles, on the screen's
// own pixels: lost fast paths would show here as strokes and ellipses drawn one by one.
TEST_F(Canvas, TheDensestPagesTakeTheRasterFastPaths) {
    // The canvas's own pixel ratio is the one the tiles must be painted at.
    const double dpr = canvas()->devicePixelRatioF();
    // Run again with QT_SCALE_FACTOR=2 for a high-density screen.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        // When a scale factor is forced, the canvas must see it as its pixel ratio, or the
        // high-density run would not be testing that ratio.
        EXPECT_EQ(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    struct Case {
        const char* page;
        // The PaintStats counter that the page's fast path must fill.
        std::size_t PaintStats::*fast;
    };
    for (const Case& c :
         {Case{"dots-a4", &PaintStats::stamped}, Case{"grid-a4", &PaintStats::filledAsRects}}) {
        select(c.page);
        // The page's primitives, built independently of the canvas, give the least number the fast
        // counter must reach.
        const auto prims = buildPage(*store->selected(), pageSize(*store->selected()), 0.2);
        const ui::SheetPicture& picture = canvas()->picture();
        ASSERT_TRUE(picture.request.page.sameValue(*store->selected())) << c.page;
        // Bands count what crosses them once each.
        EXPECT_GE(picture.stats.*c.fast, prims->size()) << c.page;
        // No element falls back to being stroked or drawn one by one.
        EXPECT_EQ(picture.stats.oneByOne + picture.stats.stroked, 0u) << c.page;
        // Sharp: one image pixel per screen pixel.
        ASSERT_FALSE(picture.tiles.empty());
        for (const ui::SheetTile& t : picture.tiles) {
            EXPECT_EQ(t.image.devicePixelRatio(), dpr);
            // The tile's pixel width is its logical width times the ratio, within rounding.
            EXPECT_NEAR(t.image.width(), t.rect.width() * dpr, 1);
        }
        // And the picture is the page: ink where the first line or dot lies.
        const QImage shot = sheet()->grab().toImage();
        int inked = 0;
        // Sampling every third pixel gives about w·h/9 samples, and more than a twentieth of them
        // must be ink.
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                inked += shot.pixelColor(x, y) != QColor("#FFFFFF");
        EXPECT_GT(inked, shot.width() * shot.height() / 9 / 20) << c.page;
    }
}

// The same at both pixel ratios without a high-density screen: what the canvas paints.
TEST(SheetPainting, FastPathsAtPixelRatiosOneAndTwo) {
    // The same fast-path checks, run on paintSheet directly with the pixel ratio given. Ratio 2 is
    // covered without a high-density screen.
    struct Case {
        const char* name;
        const char* templateId;
        double dpr;
        std::size_t PaintStats::*fast;
    };
    const Case cases[] = {
        {"dots dpr 1", "dots", 1, &PaintStats::stamped},
        {"dots dpr 2", "dots", 2, &PaintStats::stamped},
        {"grid dpr 1", "grid", 1, &PaintStats::filledAsRects},
        {"grid dpr 2", "grid", 2, &PaintStats::filledAsRects},
    };
    // One helper thread in the pool.
    ui::TaskPool helpers(1);
    for (const Case& c : cases) {
        const Page p = page("x", c.templateId,
                            {{"format", "a4"}, {"params", {{"spacing", 2}, {"margin", 0}}}});
        const auto build = ui::buildSheet(p);
        // Fits the A4 sheet's 297 mm height to 660 px. The width is 210·660/297 ≈ 466.67 px.
        const double scale = 660.0 / 297;
        // The requested region is the whole sheet, in logical pixels at this scale.
        const ui::SheetRequest request{p, scale, c.dpr, QRectF(0, 0, 210 * scale, 297 * scale)};
        const ui::SheetPicture picture = ui::paintSheet(request, *build, &helpers, 2);
        EXPECT_GE(picture.stats.*c.fast, build->elements.size()) << c.name;
        EXPECT_EQ(picture.stats.oneByOne + picture.stats.stroked, 0u) << c.name;
        // Two tiles are expected, and the first one is checked.
        ASSERT_EQ(picture.tiles.size(), 2u) << c.name;
        EXPECT_EQ(picture.tiles[0].image.devicePixelRatio(), c.dpr) << c.name;
        // The width at pixel ratio 1 is ceil(466.67) = 467 pixels. At ratio 2 it is ceil(933.33) =
        // 934.
        EXPECT_EQ(picture.tiles[0].image.width(), std::ceil(210 * scale * c.dpr)) << c.name;
    }
}

}  // namespace
}  // namespace velmo::testing
