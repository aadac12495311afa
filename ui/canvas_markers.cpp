#include "ui/canvas_markers.hpp"

#include "ui/accessibility.hpp"
#include "ui/theme.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace velmo::ui {

namespace {

// Room round a disc for its shadow (8 px blur, 2 px lower) and the pressed growth.
constexpr int kReach = 12;

QFont captionFont() {
    return makeFont({Face::Mono, 9, 400, 0.05, true});
}

// The shadow 0 2px 8px of black at 25 %, then the 1 px ring of black at 10 %.
void paintDiscShadow(QPainter& p, QPointF centre, double radius) {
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
        const QPointF tri[] = {{5, 0}, {-5, -6}, {-5, 6}};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(tri, 3);
    }

  private:
    double angle_ = 0;
};

}  // namespace

MarkerCaption::MarkerCaption(const QString& classes, QWidget* parent) : QWidget(parent) {
    setClasses(this, classes);
    setFont(captionFont());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(120);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setOpacity(v.toDouble()); });
}

void MarkerCaption::setText(const QString& text) {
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
    setVisible(opacity > 0);
    update();
}

void MarkerCaption::fadeTo(double opacity) {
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
    p.setBrush(color(Token::Ink));
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setFont(font());
    p.setPen(color(Token::Bg2));
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

HandleMarker::HandleMarker(const QString& key, MarkerCaption* caption, MarkerEvents events,
                           QWidget* parent)
    : QWidget(parent), key_(key), caption_(caption), events_(std::move(events)) {
    setClasses(this, "handle");
    setFixedSize(kDiameter + 2 * kReach, kDiameter + 2 * kReach);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleRole(this, QAccessible::Grip);
    caption_->setOpacity(0);
}

void HandleMarker::setLook(const QString& label, bool offPage) {
    setAccessibleName(label);
    caption_->setText(offPage ? label + " (off)" : label);
    if (offPage == offPage_) return;
    offPage_ = offPage;
    setClass(this, "off", offPage);
    update();
}

void HandleMarker::centreOn(QPointF point) {
    move(static_cast<int>(std::lround(point.x())) - width() / 2,
         static_cast<int>(std::lround(point.y())) - height() / 2);
    // 14 px from the disc's left edge and 6 px above its top edge.
    caption_->move(x() + kReach + 14, y() + kReach - 6);
}

void HandleMarker::release() {
    if (!pressed_) return;
    pressed_ = false;
    setCursor(Qt::OpenHandCursor);
    update();
}

void HandleMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double r = kDiameter / 2.0 * (pressed_ ? 1.1 : 1.0);
    paintDiscShadow(p, centre, r);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r, r);
    p.setBrush(color(offPage_ ? Token::Ink3 : Token::Accent));
    p.drawEllipse(centre, r - 2, r - 2);
}

void HandleMarker::mousePressEvent(QMouseEvent* event) {
    const QPointF d = event->position() - QRectF(rect()).center();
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
    caption_->raise();
    caption_->fadeTo(1);
}

void HandleMarker::leaveEvent(QEvent*) {
    caption_->fadeTo(0);
}

void HandleMarker::hideEvent(QHideEvent*) {
    caption_->fadeTo(0);
    caption_->setOpacity(0);
}

ArrowMarker::ArrowMarker(MarkerCaption* caption, QWidget* parent)
    : QWidget(parent), caption_(caption), glyph_(new ArrowGlyph(this)) {
    setClasses(this, "vp-arrow");
    setFixedSize(kDiameter + 2 * kReach, kDiameter + 2 * kReach);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::Indicator);
    glyph_->setGeometry(kReach, kReach, kDiameter, kDiameter);
}

void ArrowMarker::setLabel(const QString& label) {
    setAccessibleName(label);
    caption_->setText(label);
}

void ArrowMarker::setAngle(double degrees) {
    angle_ = degrees;
    setProperty("angle", degrees);
    static_cast<ArrowGlyph*>(glyph_)->setAngle(degrees);
}

void ArrowMarker::centreOn(QPointF point) {
    move(static_cast<int>(std::lround(point.x())) - width() / 2,
         static_cast<int>(std::lround(point.y())) - height() / 2);
    // Centred under the disc, 4 px below it.
    caption_->move(x() + width() / 2 - caption_->width() / 2, y() + kReach + kDiameter + 4);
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
}

void ArrowMarker::hideEvent(QHideEvent*) {
    caption_->hide();
}

void ArrowMarker::showEvent(QShowEvent*) {
    caption_->show();
}

}  // namespace velmo::ui
