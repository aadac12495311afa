#include "ui/preview_canvas.hpp"

#include "ui/accessibility.hpp"
#include "ui/canvas_markers.hpp"
#include "ui/refusal_mark.hpp"
#include "ui/theme.hpp"
#include "ui/toast.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmo::ui {

namespace {

constexpr int kPadding = 32;   // free space round the sheet
constexpr double kInset = 14;  // the visible bounds lie this far inside the view
// The arrows stand this much above the toasts' band at the foot of the window, so that
// neither covers the other: an arrow's half disc and a little air.
constexpr double kAboveToasts = ArrowMarker::kDiameter / 2.0 + 4;
constexpr double kCorner = 2;  // the sheet's corner radius
constexpr double kZoomRate = 0.0015;
// Past this many device pixels the sheet is painted only round the part in view: at high
// zoom the whole page would cost tens of milliseconds and hundreds of megabytes.
constexpr double kWholeSheetPixels = 4e6;

// The larger of lo and the smaller of hi and v: lo wins when the range is empty.
double limit(double v, double lo, double hi) {
    return std::max(lo, std::min(hi, v));
}

}  // namespace

// The side of the squares at the sheet's corners that its rounding reaches into.
int cornerSide() {
    return static_cast<int>(std::ceil(kCorner)) + 1;
}

// The sheet's four corner squares, in its own pixels.
std::array<QRect, 4> cornerSquares(QSize sheet) {
    const int side = cornerSide();
    const int right = std::max(0, sheet.width() - side);
    const int bottom = std::max(0, sheet.height() - side);
    return {QRect(0, 0, side, side), QRect(right, 0, side, side), QRect(0, bottom, side, side),
            QRect(right, bottom, side, side)};
}

// The paper's inner highlight along its top edge, where `area` reaches it.
void paintTopHighlight(QPainter& p, const QRect& area, int width) {
    if (area.top() <= 0) p.fillRect(QRect(0, 0, width, 1) & area, color(Token::Highlight));
}

class PreviewSheet;

// The whole sheet but its four rounded corners, opaque: a new picture repaints it without
// the stage, the shadow and the frame behind being painted first, but for the corners'
// few pixels. Presses and the wheel go to the sheet below.
class SheetInterior : public QWidget {
  public:
    SheetInterior(PreviewSheet* sheet);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PreviewSheet* sheet_;
};

// The sheet: the page's picture on paper, with rounded corners. Presses on it pan, the
// wheel zooms and a double-click returns to the fitted size.
class PreviewSheet : public QWidget {
  public:
    PreviewSheet(PreviewCanvas* canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
        setClasses(this, "paper");
        setToolTip(
            PreviewCanvas::tr("Scroll to zoom \u00B7 drag to pan \u00B7 double-click to reset"));
        setAccessibleRole(this, QAccessible::Canvas);
        setAccessibleName(PreviewCanvas::tr("Page preview"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        interior_ = new SheetInterior(this);
    }

    // Paints the sheet's part `area` (sheet pixels) with `p` in sheet pixels: the picture
    // on paper, scaled while a new one is coming, and the line saying why a page is not
    // drawn.
    void paintArea(QPainter& p, const QRect& area);
    // Repaints the sheet and its interior: an opaque child is not repainted with its parent.
    void refresh() {
        interior_->update();
        for (const QRect& corner : cornerSquares(size()))
            update(corner);
    }
    // A new screen or pixel ratio asks for a new picture.
    void checkRatio() {
        if (canvas_->page_ &&
            (!canvas_->requested_ || canvas_->requested_->dpr != devicePixelRatioF()))
            canvas_->requestPicture();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override {
        interior_->setGeometry(rect());
        QRegion inside(rect());
        QPainterPath rounded, corners;
        rounded.addRoundedRect(QRectF(rect()), kCorner, kCorner);
        for (const QRect& corner : cornerSquares(size())) {
            inside -= corner;
            corners.addRect(QRectF(corner));
        }
        interior_->setMask(inside);
        cornerClip_ = rounded.intersected(corners);
    }
    void mousePressEvent(QMouseEvent* event) override { canvas_->sheetPressed(event); }
    void mouseDoubleClickEvent(QMouseEvent*) override { canvas_->setZoom(1); }
    void wheelEvent(QWheelEvent* event) override { canvas_->wheelZoom(event); }

  private:
    PreviewCanvas* canvas_;
    SheetInterior* interior_ = nullptr;
    QPainterPath cornerClip_;  // the sheet's shape within its corner squares
};

SheetInterior::SheetInterior(PreviewSheet* sheet) : QWidget(sheet), sheet_(sheet) {
    setObjectName("sheet-interior");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(PreviewCanvas::tr("Page picture"));
}

void SheetInterior::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.translate(-pos());
    const QRect area = event->rect().translated(pos());
    sheet_->paintArea(p, area);
    paintTopHighlight(p, area, sheet_->width());
    sheet_->checkRatio();
}

void PreviewSheet::paintArea(QPainter& p, const QRect& r) {
    const SheetPicture& picture = canvas_->picture();
    // A picture of a page of another size would show distorted: the bare sheet stands in
    // for the few milliseconds until the new one comes.
    const bool usable = !picture.isNull() && pageSize(picture.request.page) == canvas_->size_;
    const double factor = usable ? canvas_->scale() / picture.request.scale : 1;
    // The bare sheet shows only where no opaque picture lies: the picture may stop a part
    // of a pixel short of the sheet's whole pixels, and filling all of it first would cost
    // two fills of the sheet per frame. The tiles cover whole device pixels, which may
    // reach past the part asked for into the sheet's last logical pixel.
    QRegion bare(r);
    if (usable && paperColor(picture.request.page).alpha() == 255) {
        QRectF covered;
        for (const SheetTile& tile : picture.tiles)
            covered |= tile.rect;
        const QRectF shown(covered.topLeft() * factor, covered.size() * factor);
        const QPoint from(static_cast<int>(std::ceil(shown.left())),
                          static_cast<int>(std::ceil(shown.top())));
        const QPoint to(static_cast<int>(std::floor(shown.right())),
                        static_cast<int>(std::floor(shown.bottom())));
        if (to.x() > from.x() && to.y() > from.y()) bare -= QRect(from, to - QPoint(1, 1));
    }
    if (!bare.isEmpty()) {
        const std::optional<QColor> paper =
            canvas_->page_
                ? std::optional(paperColor(usable ? picture.request.page : *canvas_->page_))
                : std::nullopt;
        for (const QRect& part : bare) {
            // Opaque paper hides what lies below it.
            if (!paper || paper->alpha() < 255) p.fillRect(part, color(Token::Bg2));
            if (paper) p.fillRect(part, *paper);
        }
    }
    if (usable) {
        for (const SheetTile& tile : picture.tiles) {
            const QRectF target(tile.rect.topLeft() * factor, tile.rect.size() * factor);
            if (!target.intersects(QRectF(r))) continue;
            if (factor == 1)
                p.drawImage(target.topLeft(), tile.image);
            else
                p.drawImage(target, tile.image);
        }
    }
    if (usable && picture.refusal) {
        // The refusal mark, as on the page's card, over the reason.
        const double mark = std::min({48.0, width() * 0.3, height() * 0.3});
        paintRefusalMark(p, QPointF(width() / 2.0, height() / 2.0 - mark * 0.75), mark);
        p.setFont(makeFont({Face::Ui, 13}));
        p.setPen(color(Token::Ink3));
        const bool paint = *picture.refusal == QString::fromUtf8(kTooMuchToPaintMessage);
        p.drawText(
            QRectF(0, height() / 2.0 + 8, width(), height() / 2.0 - 8).adjusted(24, 0, -24, -24),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            paint ? PreviewCanvas::tr("This page is too dense to paint at this size.")
                  : PreviewCanvas::tr("This page is too dense to draw."));
    }
}

void PreviewSheet::paintEvent(QPaintEvent* event) {
    if (!canvas_->page_) return;
    QPainter p(this);
    // All but the corners is the interior's; here only the corner squares, through the
    // rounded clip made when the sheet took its size.
    const QRect area = event->rect();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(cornerClip_);
    p.setRenderHint(QPainter::Antialiasing, false);
    paintArea(p, area);
    // The highlight runs to the sheet's very ends, as along the rest of its edge.
    p.setClipping(false);
    for (const QRect& corner : cornerSquares(size()))
        paintTopHighlight(p, area & corner, width());
    checkRatio();
}

PreviewCanvas::PreviewCanvas(EditorDocument& document, QWidget* root, Notify notify,
                             QWidget* parent)
    : QScrollArea(parent),
      document_(document),
      store_(document.store()),
      root_(root),
      notify_(std::move(notify)) {
    // Made while the rest of the window is.
    prepareDeepShadow(kCorner);
    setClasses(this, "stage-canvas");
    setAccessibleRole(this, QAccessible::Pane);
    setAccessibleName(tr("Preview"));
    setAccessibleDescription(
        tr("The selected page. The up and down arrows go to the page before "
           "and after; Tab reaches its vanishing points."));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    viewport()->setAutoFillBackground(false);
    frame_ = new QWidget;
    frame_->setObjectName("sheet-frame");
    frame_->setAutoFillBackground(false);
    sheet_ = new PreviewSheet(this, frame_);
    sheet_->move(kPadding, kPadding);
    setWidget(frame_);
    frame_->setAutoFillBackground(false);  // the stage and the sheet's shadow show through

    connect(&renderer_, &SheetRenderer::pictureReady, this, &PreviewCanvas::pictureReady);
    connect(&document_, &EditorDocument::stopping, &renderer_, &SheetRenderer::stop);
    root_->installEventFilter(this);
    // First: the picture is drawn on other threads while the panels follow the change.
    subscription_ = store_.subscribe([this](const StoreChange&) { storeChanged(); }, true);
    storeChanged();
}

PreviewCanvas::~PreviewCanvas() {
    if (drag_ != Drag::None) qApp->removeEventFilter(this);
}

QWidget* PreviewCanvas::sheet() const {
    return sheet_;
}

void PreviewCanvas::storeChanged() {
    const Page* selected = store_.selected();
    if (!selected || (page_ && selected->sameValue(*page_))) return;
    showPage(*selected);
}

void PreviewCanvas::showPage(const Page& page) {
    page_ = page;
    size_ = pageSize(page);
    handles_ = pageHandles(page);
    relayout();
}

void PreviewCanvas::setZoom(double zoom) {
    zoom = limit(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    relayout();
}

void PreviewCanvas::relayout() {
    if (!page_) return;
    // Fitted to the window's inner size: at most 700 px high, and leaving the side columns
    // and some air beside the sheet.
    const double maxHeight = std::min(700.0, root_->height() - 200.0);
    fit_ = std::min(maxHeight / size_.height, (root_->width() - 720.0) / size_.width);
    if (!(fit_ > 0)) fit_ = 0.01;  // a window too small to fit anything still shows a speck
    const QSize sheetSize(std::max(1, static_cast<int>(std::lround(size_.width * scale()))),
                          std::max(1, static_cast<int>(std::lround(size_.height * scale()))));
    if (sheet_->size() != sheetSize) {
        sheet_->resize(sheetSize);
        frame_->resize(sheetSize + QSize(2 * kPadding, 2 * kPadding));
    }
    placed();
    static_cast<PreviewSheet*>(sheet_)->refresh();
}

QPointF PreviewCanvas::sheetOrigin() const {
    return QPointF(frame_->pos() + sheet_->pos());
}

bool PreviewCanvas::overflows() const {
    return frame_->width() > viewport()->width() + 1 || frame_->height() > viewport()->height() + 1;
}

void PreviewCanvas::placed() {
    updateBounds();
    updateMarkers();
    requestPicture();
    // The sheet's shadow is painted in the view round it, beyond the frame: repainted when
    // the sheet moves or changes size, not for a new picture (at pixel ratio 2 the view
    // round the sheet was most of a step's repaint).
    const QRect box(sheetOrigin().toPoint(), sheet_->size());
    if (box != shadowBox_) {
        shadowBox_ = box;
        viewport()->update();
    }
}

void PreviewCanvas::updateBounds() {
    const QPointF o = sheetOrigin();
    bounds_ = {kInset - o.x(), viewport()->width() - o.x() - kInset, kInset - o.y(),
               viewport()->height() - o.y() - kInset};
    // The arrows stand clear of the toasts' band at the foot of the window.
    arrowMaxY_ = bounds_.maxY;
    if (const auto* toast = root_->findChild<Toast*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int bandTop = root_->height() - toast->bandHeight();
        const int viewBottom = viewport()->mapTo(root_, QPoint(0, viewport()->height())).y();
        if (viewBottom > bandTop)
            arrowMaxY_ = std::max(
                bounds_.minY, std::min(bounds_.maxY, viewport()->height() - (viewBottom - bandTop) -
                                                         o.y() - kAboveToasts));
    }
}

QRect PreviewCanvas::markerView(bool arrows) const {
    const QPointF o = sheetOrigin();
    QRect view = viewport()->rect().adjusted(2, 2, -2, -2);
    // An arrow's caption stays above the toasts' band with it.
    if (arrows) view.setBottom(static_cast<int>(arrowMaxY_ + o.y() + kAboveToasts));
    return view;
}

void PreviewCanvas::updateMarkers() {
    const double s = scale();
    const QPointF origin = sheetOrigin();
    const QRect view = markerView(false), arrowView = markerView(true);
    std::map<QString, Markers> kept;
    bool made = false;
    QString keepInView;
    for (const Handle& h : handles_) {
        const QString key = QString::fromStdString(h.key);
        const QString label = QString::fromStdString(h.label);
        auto found = markers_.find(key);
        Markers m;
        if (found != markers_.end()) {
            m = found->second;
            markers_.erase(found);
        } else {
            QWidget* layer = viewport();
            const MarkerEvents events{
                [this](const QString& k) { handlePressed(k); },
                [this](QWheelEvent* e) { wheelZoom(e); },
                [this] { setZoom(1); },
                [this](const QString& k, QPointF d) { nudgeHandle(k, d); },
                [this](const QString& k, bool held) { handleKeyHeld(k, held); },
                [this](const QString& k) { revealHandle(k); },
            };
            m.handleLabel = new MarkerCaption("handle-label", layer);
            m.handle = new HandleMarker(key, m.handleLabel, events, layer);
            m.arrowLabel = new MarkerCaption("arrow-label", layer);
            m.arrow = new ArrowMarker(key, m.arrowLabel, events, layer);
            made = true;
        }
        const double px = h.x * s, py = h.y * s;
        const bool offPage = h.x < 0 || h.x > size_.width || h.y < 0 || h.y > size_.height;
        const Bounds& b = bounds_;
        const bool offScreen = px < b.minX || px > b.maxX || py < b.minY || py > b.maxY;
        const double ax = limit(px, b.minX, b.maxX), ay = limit(py, b.minY, arrowMaxY_);
        m.handle->setPosition(QPointF(h.x, h.y));
        // A handle the keys move out of view keeps the focus: it stays at the edge until
        // the view follows it. (Dragged out by the pointer, it turns into its arrow.)
        const bool focused =
            m.handle->isVisible() && m.handle->hasFocus() && keyHandle_ == key && stranded_ != key;
        if (offScreen && !focused) {
            const bool arrowTakesFocus = m.handle->hasFocus();
            m.handle->hide();
            m.arrow->setLabel(label);
            m.arrow->setAngle(std::atan2(py - ay, px - ax) * 180 / M_PI);
            m.arrow->centreOn(origin + QPointF(ax, ay), arrowView);
            m.arrow->show();
            if (arrowTakesFocus) m.arrow->setFocus(Qt::OtherFocusReason);
        } else {
            const bool handleTakesFocus = m.arrow->isVisible() && m.arrow->hasFocus();
            m.arrow->hide();
            m.handle->setLook(label, offPage);
            m.handle->centreOn(
                origin + (offScreen ? QPointF(ax, limit(py, b.minY, b.maxY)) : QPointF(px, py)),
                view);
            m.handle->show();
            if (handleTakesFocus) m.handle->setFocus(Qt::OtherFocusReason);
            if (offScreen) keepInView = key;
        }
        kept.emplace(key, m);
    }
    // Markers of handles the page no longer has. They may be receiving the event that
    // led here, so they go once it is handled.
    for (auto& [key, m] : markers_)
        for (QWidget* w : {static_cast<QWidget*>(m.handle), static_cast<QWidget*>(m.handleLabel),
                           static_cast<QWidget*>(m.arrow), static_cast<QWidget*>(m.arrowLabel)}) {
            w->hide();
            w->deleteLater();
        }
    markers_ = std::move(kept);
    if (made) {
        // The markers come after the canvas on Tab, in the order of the page's handles.
        QWidget* previous = this;
        for (const Handle& h : handles_) {
            const Markers& m = markers_.at(QString::fromStdString(h.key));
            QWidget::setTabOrder(previous, m.handle);
            QWidget::setTabOrder(m.handle, m.arrow);
            previous = m.arrow;
        }
    }
    if (!keepInView.isEmpty() && !revealing_)
        QTimer::singleShot(0, this, [this, keepInView] { revealHandle(keepInView); });
    // Arrows above handles, captions above their markers.
    for (auto& [key, m] : markers_)
        if (m.handle->isVisible()) m.handle->raise();
    for (auto& [key, m] : markers_)
        if (m.handleLabel->isVisible()) m.handleLabel->raise();
    for (auto& [key, m] : markers_)
        if (m.arrow->isVisible()) {
            m.arrow->raise();
            m.arrowLabel->raise();
        }
}

void PreviewCanvas::requestPicture() {
    if (!page_) return;
    const double s = scale();
    const double dpr = devicePixelRatioF();
    const QRectF whole(0, 0, size_.width * s, size_.height * s);
    QRectF region = whole;
    QRectF needed = whole;
    if (whole.width() * whole.height() * dpr * dpr > kWholeSheetPixels) {
        // The part in view and half a view round it, so that short pans need nothing new.
        const QRectF view(bounds_.minX - kInset, bounds_.minY - kInset, viewport()->width(),
                          viewport()->height());
        needed = view & whole;
        region = view.adjusted(-view.width() / 2, -view.height() / 2, view.width() / 2,
                               view.height() / 2) &
                 whole;
    }
    if (requested_ && requested_->page.sameValue(*page_) && requested_->scale == s &&
        requested_->dpr == dpr && requested_->region.contains(needed))
        return;
    requested_ = SheetRequest{*page_, s, dpr, region};
    renderer_.request(*requested_);
}

void PreviewCanvas::pictureReady() {
    static_cast<PreviewSheet*>(sheet_)->refresh();
    const SheetPicture& picture = renderer_.picture();
    if (!picture.refusal || !page_ || !picture.request.page.sameValue(*page_)) return;
    // Said once per page value, however often it is painted.
    if (refusalShown_ && *refusalShown_ == *page_) return;
    refusalShown_ = *page_;
    if (notify_) notify_(tr("This page cannot be shown: %1").arg(*picture.refusal));
}

void PreviewCanvas::waitForPicture() {
    renderer_.waitForIdle();
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
    // The view behind the sheet: only the paper's deep shadow; the stage shows through.
    QPainter p(viewport());
    const QRectF box(sheetOrigin(), QSizeF(sheet_->size()));
    if (box.adjusted(-60, -60, 60, 80).intersects(QRectF(event->rect())))
        paintDeepShadow(p, box, kCorner);
    if (const QColor edge = color(Token::Edge); edge.alpha() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), kCorner, kCorner);
    }
    // With the keyboard in the page itself, the sheet shows it.
    if (focusVisible(this)) paintFocusRing(p, box.adjusted(-4, -4, 4, 4), kCorner + 4);
}

void PreviewCanvas::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    viewport()->update();
}

void PreviewCanvas::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    viewport()->update();
}

void PreviewCanvas::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placed();
}

void PreviewCanvas::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    placed();
}

void PreviewCanvas::wheelZoom(QWheelEvent* event) {
    event->accept();
    // A notch of the wheel (120 eighths of a degree) counts as 100 pixels of scrolling;
    // devices that report pixels give them as they are. Down zooms out.
    const double deltaY = event->pixelDelta().isNull() ? event->angleDelta().y() * -100.0 / 120.0
                                                       : -event->pixelDelta().y();
    setZoom(zoom_ * std::exp(-deltaY * kZoomRate));
}

void PreviewCanvas::sheetPressed(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ != Drag::None || !overflows()) return;
    event->accept();
    pressGlobal_ = event->globalPosition();
    pressScroll_ = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    setClass(sheet_, "panning", true);
    sheet_->setCursor(Qt::ClosedHandCursor);
    beginDrag(Drag::Pan);
}

void PreviewCanvas::handlePressed(const QString& key) {
    if (drag_ != Drag::None) return;
    keyHandle_.clear();
    dragKey_ = key;
    gesture_.emplace(document_.beginGesture(
        EditorDocument::handleKey(key.toStdString()),
        QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move vanishing point")));
    beginDrag(Drag::Handle);
}

QWidget* PreviewCanvas::lastTabStop() const {
    QWidget* last = const_cast<PreviewCanvas*>(this);
    for (const Handle& h : handles_)
        if (const auto it = markers_.find(QString::fromStdString(h.key)); it != markers_.end())
            last = it->second.arrow;
    return last;
}

const Handle* PreviewCanvas::findHandle(const QString& key) const {
    for (const Handle& h : handles_)
        if (QString::fromStdString(h.key) == key) return &h;
    return nullptr;
}

void PreviewCanvas::handleKeyHeld(const QString& key, bool held) {
    if (drag_ != Drag::None) return;
    if (!held) {
        if (keyHandle_ == key) {
            keyHandle_.clear();
            gesture_.reset();
        }
        return;
    }
    keyHandle_ = key;
    gesture_.emplace(document_.beginGesture(
        EditorDocument::handleKey(key.toStdString()),
        QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move vanishing point")));
}

void PreviewCanvas::nudgeHandle(const QString& key, QPointF delta) {
    if (drag_ != Drag::None || keyHandle_ != key || !gesture_ || !gesture_->live()) return;
    const Handle* h = findHandle(key);
    if (!h) return;
    document_.moveHandle(key.toStdString(), h->x + delta.x(), h->y + delta.y());
}

bool PreviewCanvas::handleInView(const QString& key) const {
    const Handle* h = findHandle(key);
    if (!h) return false;
    const double px = h->x * scale(), py = h->y * scale();
    const Bounds& b = bounds_;
    return px >= b.minX && px <= b.maxX && py >= b.minY && py <= b.maxY;
}

bool PreviewCanvas::revealHandle(const QString& key) {
    const Handle* h = findHandle(key);
    if (!h || revealing_) return false;
    revealing_ = true;
    const bool arrowHadFocus = markers_.count(key) && markers_.at(key).arrow->hasFocus();
    // Scrolling may be enough; else the largest zoom below this one that shows it.
    const auto scrollTo = [this, &key] {
        const Handle* at = findHandle(key);
        if (!at) return;
        const QPointF o = sheetOrigin();
        const QPointF inFrame =
            QPointF(at->x * scale(), at->y * scale()) + o - QPointF(frame_->pos());
        ensureVisible(static_cast<int>(inFrame.x()), static_cast<int>(inFrame.y()),
                      static_cast<int>(kInset) + ArrowMarker::kDiameter,
                      static_cast<int>(kInset) + ArrowMarker::kDiameter);
        updateBounds();
    };
    scrollTo();
    bool shown = handleInView(key);
    if (!shown) {
        double hi = zoom_, lo = kMinZoom;
        setZoom(lo);
        scrollTo();
        shown = handleInView(key);
        if (shown) {
            // Halving the gap a dozen times finds the zoom to a thousandth of the range.
            for (int i = 0; i < 12; ++i) {
                const double mid = (lo + hi) / 2;
                setZoom(mid);
                scrollTo();
                if (handleInView(key))
                    lo = mid;
                else
                    hi = mid;
            }
            setZoom(lo);
            scrollTo();
        }
    }
    revealing_ = false;
    // A handle that no zoom can show gives the focus to its arrow.
    if (shown)
        stranded_.clear();
    else
        stranded_ = key;
    updateMarkers();
    if (!shown) {
        if (notify_)
            notify_(
                tr("%1 lies too far off the page to show").arg(QString::fromStdString(h->label)));
        return false;
    }
    if (arrowHadFocus && markers_.count(key))
        markers_.at(key).handle->setFocus(Qt::OtherFocusReason);
    return true;
}

void PreviewCanvas::beginDrag(Drag drag) {
    drag_ = drag;
    lastMove_.reset();
    // Moves and the release count wherever they happen in the window, so that a drag goes
    // on when the pointer leaves the sheet or the marker it began on.
    qApp->installEventFilter(this);
}

void PreviewCanvas::dragMoved(QPointF global) {
    if (drag_ == Drag::Pan) {
        const QPointF d = global - pressGlobal_;
        horizontalScrollBar()->setValue(pressScroll_.x() - static_cast<int>(std::lround(d.x())));
        verticalScrollBar()->setValue(pressScroll_.y() - static_cast<int>(std::lround(d.y())));
    } else if (drag_ == Drag::Handle) {
        // The handle's centre goes where the pointer is, in page millimetres, not limited
        // to the page.
        const QPointF at = sheet_->mapFromGlobal(global);
        // A drag whose page went, or that no longer shows, ends here.
        if (gesture_ && !gesture_->live()) return endDrag();
        document_.moveHandle(dragKey_.toStdString(), at.x() / scale(), at.y() / scale());
    }
}

void PreviewCanvas::endDrag() {
    if (drag_ == Drag::Pan) {
        setClass(sheet_, "panning", false);
        sheet_->unsetCursor();
    }
    if (drag_ == Drag::Handle)
        if (auto it = markers_.find(dragKey_); it != markers_.end()) it->second.handle->release();
    drag_ = Drag::None;
    dragKey_.clear();
    gesture_.reset();
    qApp->removeEventFilter(this);
}

bool PreviewCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (QScrollArea::eventFilter(watched, event)) return true;
    if (watched == root_ && event->type() == QEvent::Resize) {
        relayout();
        return false;
    }
    if (drag_ == Drag::None) return false;
    const auto type = event->type();
    // Escape lets go, wherever the keyboard focus is.
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endDrag();
        return true;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
    // Widgets of this window only; the window itself hears each event before them.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A move without the button means the release went elsewhere (another window took it).
    if (type == QEvent::MouseButtonRelease || !(mouse->buttons() & Qt::LeftButton)) {
        if (type == QEvent::MouseMove || mouse->button() == Qt::LeftButton) endDrag();
        return false;
    }
    // A move that travels up to a parent reaches the filter once for each.
    const QPointF global = mouse->globalPosition();
    if (lastMove_ && *lastMove_ == global) return false;
    lastMove_ = global;
    dragMoved(global);
    return false;
}

}  // namespace velmo::ui
