#include "ui/toast.hpp"

#include "ui/theme.hpp"

#include <QAccessible>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace velmo::ui {

namespace {

constexpr int kPadX = 16, kPadY = 10, kGap = 8, kCheck = 12;
constexpr int kShadowReach = 40;  // room for the shadow round the pill
constexpr int kBottom = 24;

}  // namespace

Toast::Toast(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setClasses(this, "toast");
    setFont(makeFont({Face::Mono, 12.5, 400, 0.04}));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    animation_->setDuration(250);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.4, 1), QPointF(1, 1));
    animation_->setEasingCurve(curve);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        entry_ = v.toDouble();
        update();
    });
    parent->installEventFilter(this);
    hide();
}

void Toast::setMessage(const QString& message) {
    message_ = message;
    setAccessibleName(message);
    if (message.isEmpty()) {
        animation_->stop();
        hide();
        return;
    }
    place();
    show();
    raise();
    animation_->stop();
    entry_ = 0;
    animation_->start();
    // Screen readers announce the confirmation.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

QSize Toast::pillSize() const {
    const QFontMetrics fm(font());
    const int w = 2 * kPadX + kCheck + kGap + fm.horizontalAdvance(message_);
    const int h = 2 * kPadY + std::max(fm.height(), kCheck);
    return {w, h};
}

void Toast::place() {
    const QSize pill = pillSize();
    const QSize outer = pill + QSize(2 * kShadowReach, 2 * kShadowReach);
    const QWidget* p = parentWidget();
    setGeometry((p->width() - outer.width()) / 2,
                p->height() - kBottom - pill.height() - kShadowReach, outer.width(),
                outer.height());
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return false;
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(entry_);
    p.translate(0, (1 - entry_) * 8);
    const QSize pill = pillSize();
    const QRectF box(kShadowReach, kShadowReach, pill.width(), pill.height());
    const double radius = box.height() / 2;
    paintBoxShadow(p, box, radius, 8, 32, QColor(0, 0, 0, 0x4d));
    p.setPen(Qt::NoPen);
    p.setBrush(color(Token::Ink));
    p.drawRoundedRect(box, radius, radius);

    const QColor text = color(Token::Bg2);
    const double cy = box.center().y();
    QPainterPath check;
    const QPointF o(box.left() + kPadX, cy - kCheck / 2.0);
    check.moveTo(o + QPointF(2, 6.5));
    check.lineTo(o + QPointF(5, 9.5));
    check.lineTo(o + QPointF(10, 3));
    QPen pen(text, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(check, pen);
    p.setPen(text);
    p.setFont(font());
    p.drawText(QRectF(o.x() + kCheck + kGap, box.top(), box.width(), box.height()),
               Qt::AlignVCenter | Qt::AlignLeft, message_);
}

}  // namespace velmo::ui
