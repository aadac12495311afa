/*
 * Draws the canvas's vanishing-point markers as small widgets over the view: a HandleMarker disc
 * that can be pressed, nudged with the arrow keys and focused; an ArrowMarker disc with a turned
 * arrow, standing for a point out of view, that asks to reveal it; and a MarkerCaption label that
 * each marker places and shows beside itself. The markers move nothing themselves: they report
 * presses, nudges, key holds, wheel turns and reveals through their MarkerEvents callbacks with
 * their key, and take positions back through setPosition and centreOn. A factory registered once
 * gives handles a slider interface and arrows a button interface for assistive technology.
 */
#include "ui/canvas_markers.hpp"

#include "ui/accessibility.hpp"
#include "ui/theme.hpp"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <QLocale>

#include <cmath>
#include <optional>
#include <utility>

namespace velmo::ui {

namespace {

// Room round a disc for its shadow (8 px blur, 2 px lower) and the pressed growth.
constexpr int kReach = 12;

QFont captionFont() {
    return makeFont({Face::Mono, 9, 400, 0.05, true});
}

// The shadow 0 2px 8px of black at 25 %, then the 1 px ring of black at 10 %.
void paintDiscShadow(QPainter& p, QPointF centre, double radius) {
    // Stops are fractions of the shadow's radius, radius + 8: for a radius of 10 the dark stop
    // sits at 6/18 and the lighter one at 10/18, fading to nothing at the edge. The shadow is
    // centred 2 px lower, the faint ring on the true centre.
    const QPointF c = centre + QPointF(0, 2);
    QRadialGradient shade(c, radius + 8);
    shade.setColorAt((radius - 4) / (radius + 8), QColor(0, 0, 0, 64));
    shade.setColorAt(radius / (radius + 8), QColor(0, 0, 0, 32));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(c, radius + 8, radius + 8);
    p.setBrush(QColor(0, 0, 0, 26));
    p.drawEllipse(centre, radius + 1, radius + 1);
}

// The arrow glyph: a white triangle 10 px long and 12 px high, turned about its centre.
class ArrowGlyph : public QWidget {
  public:
    explicit ArrowGlyph(QWidget* parent) : QWidget(parent) {
        setClasses(this, "arrow-ico");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleRole(this, QAccessible::Graphic);
    }
    void setAngle(double degrees) {
        angle_ = degrees;
        setProperty("angle", degrees);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(QRectF(rect()).center());
        p.rotate(angle_);
        // Points right at angle 0, tip at +5 and base at −5 about the centre; positive degrees
        // turn it clockwise on screen, as y grows downward.
        const QPointF tri[] = {{5, 0}, {-5, -6}, {-5, 6}};
        p.setPen(Qt::NoPen);
        // The colour of text on ink: white on the light look's dark disc, dark on the dark
        // look's light one.
        p.setBrush(color(Token::Bg2));
        p.drawPolygon(tri, 3);
    }

  private:
    double angle_ = 0;
};

// The arrow keys that move a handle, and by how much (in steps) along x and y.
std::optional<QPoint> arrowDirection(int key) {
    // Up is negative y, as screen coordinates grow downward; any other key gives nothing, which
    // callers take to mean it is not a move key.
    switch (key) {
        case Qt::Key_Left:
            return QPoint(-1, 0);
        case Qt::Key_Right:
            return QPoint(1, 0);
        case Qt::Key_Up:
            return QPoint(0, -1);
        case Qt::Key_Down:
            return QPoint(0, 1);
        default:
            return std::nullopt;
    }
}

// Millimetres as a person reads them: one decimal at most.
QString millimetres(double mm) {
    // Rounds to tenths first: 32.04 gives 32, 32.06 gives 32.1, 105 gives 105. A rounded zero is
    // replaced by a plain 0.0 so −0.04 does not print as minus zero, and whole numbers drop the
    // decimal. The default locale chooses the decimal mark.
    const double rounded = std::round(mm * 10) / 10;
    return QLocale().toString(rounded == 0 ? 0.0 : rounded, 'f',
                              rounded == std::round(rounded) ? 0 : 1);
}

// A handle is a point moved in two directions: a slider in two dimensions, whose value is
// its position in words.
class HandleAccessible : public QAccessibleWidget {
  public:
    explicit HandleAccessible(HandleMarker* handle)
        : QAccessibleWidget(handle, QAccessible::Slider) {}
    // The value is the position in words; the description repeats it, adds the off-page note when
    // it applies, and names the keys that move the handle.
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Value:
                return handle()->positionText();
            case QAccessible::Description:
                //: %1 is where the vanishing point is, as "32 mm from the left, 105 mm from the
                //: top".
                return HandleMarker::tr(
                           "Vanishing point, %1 of the page%2. The arrow keys move it by 1 mm, "
                           "with Shift by 10 mm.")
                    .arg(handle()->positionText(),
                         handle()->offPage() ? HandleMarker::tr(", off the page") : QString());
            default:
                return QAccessibleWidget::text(t);
        }
    }

  private:
    // The constructor takes only a HandleMarker, so the static cast matches the widget.
    HandleMarker* handle() const { return static_cast<HandleMarker*>(widget()); }
};

// An arrow is a button that brings its handle into view.
class ArrowAccessible : public QAccessibleWidget {
  public:
    explicit ArrowAccessible(ArrowMarker* arrow) : QAccessibleWidget(arrow, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            return ArrowMarker::tr("Out of view. Press to zoom out until it shows.");
        return QAccessibleWidget::text(t);
    }
    // The press is the only action offered; doAction ignores any other name.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) static_cast<ArrowMarker*>(widget())->activate();
    }
};

// Handles and arrows get their own interfaces; any other object is left to the other factories.
QAccessibleInterface* markerFactory(const QString&, QObject* object) {
    if (auto* h = qobject_cast<HandleMarker*>(object)) return new HandleAccessible(h);
    if (auto* a = qobject_cast<ArrowMarker*>(object)) return new ArrowAccessible(a);
    return nullptr;
}

void installMarkerAccessibility() {
    // The static keeps this to one registration, however many markers call it.
    static const bool installed = [] {
        QAccessible::installFactory(markerFactory);
        return true;
    }();
    (void)installed;
}

// Keeps a box of `size` at `at` within `view` where it fits.
QPoint within(QPoint at, QSize size, const QRect& view) {
    // Clamps the box inside the view; right() is inclusive, hence the + 1. With a view spanning
    // 0–199 and a box 50 wide at x 180, x becomes min(180, 150) = 150. A box wider than the view
    // is pinned to its left edge.
    const int x = std::max(view.left(), std::min(at.x(), view.right() + 1 - size.width()));
    const int y = std::max(view.top(), std::min(at.y(), view.bottom() + 1 - size.height()));
    return {x, y};
}

}  // namespace

MarkerCaption::MarkerCaption(const QString& classes, QWidget* parent) : QWidget(parent) {
    setClasses(this, classes);
    setFont(captionFont());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
    // Opacity is animated over 120 ms; each step goes through setOpacity, which also shows or
    // hides the caption.
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(120);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setOpacity(v.toDouble()); });
}

void MarkerCaption::setText(const QString& text) {
    // The same text returns early, keeping the size and skipping a repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    const QFontMetrics fm(font());
    // One line, 2 px above and below, 5 px left and right.
    resize(fm.horizontalAdvance(text.toUpper()) + 10 + 1, fm.height() + 4);
    update();
}

void MarkerCaption::setOpacity(double opacity) {
    opacity_ = opacity;
    // Zero opacity hides the widget and any positive value shows it, so a finished fade-out leaves
    // the caption hidden, not just transparent.
    setVisible(opacity > 0);
    update();
}

void MarkerCaption::fadeTo(double opacity) {
    // Stops any fade under way and starts from the current opacity; asking for the opacity it
    // already has just stops the fade where it is.
    fade_->stop();
    if (opacity == opacity_) return;
    fade_->setStartValue(opacity_);
    fade_->setEndValue(opacity);
    fade_->start();
}

void MarkerCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    p.setPen(Qt::NoPen);
    // An ink pill with text in the background colour, the same pairing as the arrow glyph.
    p.setBrush(color(Token::Ink));
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setFont(font());
    p.setPen(color(Token::Bg2));
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

HandleMarker::HandleMarker(const QString& key, MarkerCaption* caption, MarkerEvents events,
                           QWidget* parent)
    : QWidget(parent), key_(key), caption_(caption), events_(std::move(events)) {
    // Registering here makes sure any marker gets its interfaces, whoever creates it.
    installMarkerAccessibility();
    setClasses(this, "handle");
    // The widget is the disc plus kReach on each side, so the shadow and the pressed growth fit
    // inside it.
    setFixedSize(kDiameter + 2 * kReach, kDiameter + 2 * kReach);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // The caption starts hidden; hover or focus brings it in.
    caption_->setOpacity(0);
}

void HandleMarker::setLook(const QString& label, bool offPage) {
    label_ = label;
    setAccessibleName(label);
    // The caption text is refreshed every time, the class and the disc only when the off-page
    // state flips.
    caption_->setText(offPage ? tr("%1 (off)").arg(label) : label);
    if (offPage == offPage_) return;
    offPage_ = offPage;
    setClass(this, "off", offPage);
    update();
}

void HandleMarker::setPosition(QPointF mm) {
    // Only stored; nothing moves here. The description carries positionText, so a move announces a
    // description change.
    if (mm == position_) return;
    position_ = mm;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString HandleMarker::positionText() const {
    return tr("%1 mm from the left, %2 mm from the top")
        .arg(millimetres(position_.x()), millimetres(position_.y()));
}

void HandleMarker::centreOn(QPointF point, const QRect& view) {
    // Rounded to the nearest pixel: a point at x 100.6 for a 40 px wide widget puts its left edge
    // at 101 − 20 = 81. The caption is moved in the same coordinates as the marker.
    move(static_cast<int>(std::lround(point.x())) - width() / 2,
         static_cast<int>(std::lround(point.y())) - height() / 2);
    // 14 px from the disc's left edge and 6 px above its top edge, within the view.
    caption_->move(within(QPoint(x() + kReach + 14, y() + kReach - 6), caption_->size(), view));
}

void HandleMarker::release() {
    // Ends only the pressed look; nothing is reported through events_.
    if (!pressed_) return;
    pressed_ = false;
    setCursor(Qt::OpenHandCursor);
    update();
}

void HandleMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // A pressed disc grows by a tenth, within the room kReach leaves.
    const double r = kDiameter / 2.0 * (pressed_ ? 1.1 : 1.0);
    paintDiscShadow(p, centre, r);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r, r);
    // A 2 px white rim round an accent fill, or a muted ink fill when the point is off the page.
    p.setBrush(color(offPage_ ? Token::Ink3 : Token::Accent));
    p.drawEllipse(centre, r - 2, r - 2);
    if (focusVisible(this))
        paintFocusRing(p, QRectF(centre.x() - r - 3, centre.y() - r - 3, 2 * r + 6, 2 * r + 6),
                       r + 3);
}

bool HandleMarker::event(QEvent* event) {
    // The arrow keys are the handle's own while it has the focus, though the page list's
    // arrows are shortcuts in the canvas around it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and keypad flags are masked out, so Shift+arrow and keypad arrows are claimed too;
        // with Ctrl or Alt held, the shortcut goes through.
        const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (arrowDirection(key->key()) && mods == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void HandleMarker::keyPressEvent(QKeyEvent* event) {
    const auto direction = arrowDirection(event->key());
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Escape during a held arrow key ends the hold and reports it; otherwise Escape goes to the
    // base class.
    if (event->key() == Qt::Key_Escape && keyHeld_) {
        letGo();
        return event->accept();
    }
    if (!direction || mods != Qt::NoModifier) return QWidget::keyPressEvent(event);
    event->accept();
    // The first press of a held key begins the move; its repeats go on with it.
    if (!keyHeld_) {
        keyHeld_ = true;
        if (events_.keyHeld) events_.keyHeld(key_, true);
    }
    // Shift picks the large step; the nudge is reported as an offset in millimetres, so Shift+Left
    // gives (−kLargeStepMm, 0).
    const double step = event->modifiers() & Qt::ShiftModifier ? kLargeStepMm : kStepMm;
    if (events_.nudged) events_.nudged(key_, QPointF(direction->x() * step, direction->y() * step));
}

void HandleMarker::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as releases and presses that say so; the last release does not.
    if (arrowDirection(event->key()) && !event->isAutoRepeat() && keyHeld_) {
        letGo();
        return event->accept();
    }
    QWidget::keyReleaseEvent(event);
}

void HandleMarker::letGo() {
    // Reports the end of a hold once, whichever comes first: the key's release, Escape, a loss of
    // focus or hiding.
    if (!keyHeld_) return;
    keyHeld_ = false;
    if (events_.keyHeld) events_.keyHeld(key_, false);
}

void HandleMarker::showCaption() {
    // Raised above its siblings so the caption is not hidden behind other markers.
    caption_->raise();
    caption_->fadeTo(1);
}

void HandleMarker::focusInEvent(QFocusEvent* event) {
    showCaption();
    update();
    QWidget::focusInEvent(event);
}

void HandleMarker::focusOutEvent(QFocusEvent* event) {
    // Keys now go elsewhere, and their releases with them.
    letGo();
    // The caption stays while the pointer is over the handle; leaveEvent checks the focus in the
    // same way, so it fades only when neither holds.
    if (!underMouse()) caption_->fadeTo(0);
    update();
    QWidget::focusOutEvent(event);
}

void HandleMarker::mousePressEvent(QMouseEvent* event) {
    const QPointF d = event->position() - QRectF(rect()).center();
    // Only a left press within the disc plus 1 px counts; other presses are ignored so they pass
    // to the parent, and the shadow margin catches no clicks.
    if (event->button() != Qt::LeftButton || std::hypot(d.x(), d.y()) > kDiameter / 2.0 + 1) {
        event->ignore();
        return;
    }
    pressed_ = true;
    setCursor(Qt::ClosedHandCursor);
    update();
    if (events_.pressed) events_.pressed(key_);
}

void HandleMarker::mouseReleaseEvent(QMouseEvent*) {
    release();
}

void HandleMarker::mouseDoubleClickEvent(QMouseEvent*) {
    if (events_.doubleClicked) events_.doubleClicked();
}

void HandleMarker::wheelEvent(QWheelEvent* event) {
    if (events_.wheel) events_.wheel(event);
}

void HandleMarker::enterEvent(QEnterEvent*) {
    showCaption();
}

void HandleMarker::leaveEvent(QEvent*) {
    if (!hasFocus()) caption_->fadeTo(0);
}

void HandleMarker::hideEvent(QHideEvent*) {
    // Ends any key hold, so the owner hears of it even when the handle disappears mid-move.
    letGo();
    caption_->fadeTo(0);
    caption_->setOpacity(0);
}

ArrowMarker::ArrowMarker(const QString& key, MarkerCaption* caption, MarkerEvents events,
                         QWidget* parent)
    : QWidget(parent),
      key_(key),
      caption_(caption),
      events_(std::move(events)),
      glyph_(new ArrowGlyph(this)) {
    installMarkerAccessibility();
    setClasses(this, "vp-arrow");
    setFixedSize(kDiameter + 2 * kReach, kDiameter + 2 * kReach);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The glyph covers exactly the disc, inside the margin left for the shadow.
    glyph_->setGeometry(kReach, kReach, kDiameter, kDiameter);
}

void ArrowMarker::setLabel(const QString& label) {
    setAccessibleName(label);
    setToolTip(tr("%1 is out of view: click to zoom out until it shows").arg(label));
    caption_->setText(label);
}

void ArrowMarker::setAngle(double degrees) {
    angle_ = degrees;
    setProperty("angle", degrees);
    // glyph_ is made as an ArrowGlyph in the constructor, so the cast matches.
    static_cast<ArrowGlyph*>(glyph_)->setAngle(degrees);
}

void ArrowMarker::centreOn(QPointF point, const QRect& view) {
    move(static_cast<int>(std::lround(point.x())) - width() / 2,
         static_cast<int>(std::lround(point.y())) - height() / 2);
    // Centred under the disc, 4 px below it; above it where the view ends below.
    QPoint at(x() + width() / 2 - caption_->width() / 2, y() + kReach + kDiameter + 4);
    // Where the caption would run past the bottom of the view, it flips above the disc, 4 px clear
    // of it, and within then clamps it.
    if (at.y() + caption_->height() > view.bottom() + 1)
        at.setY(y() + kReach - 4 - caption_->height());
    caption_->move(within(at, caption_->size(), view));
}

void ArrowMarker::activate() {
    if (events_.reveal) events_.reveal(key_);
}

void ArrowMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double r = kDiameter / 2.0;
    paintDiscShadow(p, centre, r);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r, r);
    p.setBrush(color(Token::Ink));
    p.drawEllipse(centre, r - 2, r - 2);
    if (focusVisible(this))
        paintFocusRing(p, QRectF(centre.x() - r - 3, centre.y() - r - 3, 2 * r + 6, 2 * r + 6),
                       r + 3);
}

void ArrowMarker::hideEvent(QHideEvent*) {
    // The caption is shown and hidden with the arrow itself, without a fade.
    caption_->hide();
}

void ArrowMarker::showEvent(QShowEvent*) {
    caption_->show();
}

void ArrowMarker::mousePressEvent(QMouseEvent* event) {
    const QPointF d = event->position() - QRectF(rect()).center();
    // A press counts only if it is a left press on the disc; the release must follow it, still
    // inside the widget's whole rect, to activate, as a click would.
    pressed_ = event->button() == Qt::LeftButton && std::hypot(d.x(), d.y()) <= kDiameter / 2.0 + 1;
    if (!pressed_) event->ignore();
}

void ArrowMarker::mouseReleaseEvent(QMouseEvent* event) {
    const bool was = std::exchange(pressed_, false);
    if (was && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void ArrowMarker::wheelEvent(QWheelEvent* event) {
    if (events_.wheel) events_.wheel(event);
}

void ArrowMarker::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Enter, Return and Space activate once; auto-repeats are refused, so a held key does not
    // reveal again and again, and keypad Enter counts since the keypad flag is masked out.
    if (mods == Qt::NoModifier && !event->isAutoRepeat() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ArrowMarker::focusInEvent(QFocusEvent* event) {
    // Repaints so the focus ring follows the focus in and out.
    update();
    QWidget::focusInEvent(event);
}

void ArrowMarker::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace velmo::ui
