#include "ui/toast.hpp"

#include "ui/accessibility.hpp"
#include "ui/theme.hpp"

#include <QAccessible>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

namespace velmo::ui {

namespace {

constexpr int kToastPadX = 16, kToastPadY = 10, kToastGap = 8, kCheck = 12;
constexpr int kShadowReach = 40;  // room for the shadow round the pill
constexpr int kBottom = 24;
constexpr int kSideMargin = 24;  // the pill keeps this far from the window's sides
constexpr int kMaxTextWidth = 640;

}  // namespace

Toast::Toast(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setClasses(this, "toast");
    setFont(makeFont({Face::Mono, 12.5, 400, 0.04}));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::Notification);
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

int Toast::bandHeight() const {
    // One line of text in its pill, the pill's distance from the bottom, and the 8 px it
    // rises from as it comes in.
    return kBottom + 2 * kToastPadY + std::max(QFontMetrics(font()).height(), kCheck) + 8;
}

void Toast::setMessage(const QString& message, Kind kind) {
    const bool wasShown = isVisible();
    message_ = message;
    kind_ = kind;
    setClass(this, "failure", kind == Kind::Failure);
    // A confirmation is a notification; a failure an alert, which screen readers say at
    // once and as such.
    setAccessibleRole(
        this, kind == Kind::Failure ? QAccessible::AlertMessage : QAccessible::Notification);
    setAccessibleName(message);
    setAccessibleDescription(kind == Kind::Failure ? tr("Failure") : QString());
    if (message.isEmpty()) {
        animation_->stop();
        hide();
        return;
    }
    place();
    // Screen readers speak a notification or an alert when it is shown (the desktop's
    // accessibility bus has no event for new text in one already shown), so one on screen
    // goes and comes back, between two paints.
    if (wasShown) hide();
    show();
    raise();
    animation_->stop();
    entry_ = 0;
    animation_->start();
    // Where the platform announces alerts by their own event.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void Toast::layoutText() {
    const QFontMetrics fm(font());
    const QWidget* p = parentWidget();
    const int room =
        std::min(kMaxTextWidth, p->width() - 2 * kSideMargin - 2 * kToastPadX - kCheck - kToastGap);
    const int width = std::max(80, room);
    lines_.clear();
    QTextLayout layout(message_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines_.size() == kMaxLines - 1) {
            // The last line holds the rest, cut with an ellipsis.
            const QString rest = message_.mid(line.textStart());
            lines_ << fm.elidedText(rest, Qt::ElideRight, width);
            widest = std::max(widest, fm.horizontalAdvance(lines_.back()));
            break;
        }
        lines_ << message_.mid(line.textStart(), line.textLength()).trimmed();
        widest = std::max(widest, static_cast<int>(std::ceil(line.naturalTextWidth())));
    }
    layout.endLayout();
    textWidth_ = std::min(widest, width);
}

QSize Toast::pillSize() const {
    const QFontMetrics fm(font());
    const int w = 2 * kToastPadX + kCheck + kToastGap + textWidth_ + 1;
    const int h =
        2 * kToastPadY +
        std::max(fm.height() * static_cast<int>(std::max<qsizetype>(1, lines_.size())), kCheck);
    return {w, h};
}

void Toast::place() {
    layoutText();
    const QSize pill = pillSize();
    const QSize outer = pill + QSize(2 * kShadowReach, 2 * kShadowReach);
    const QWidget* p = parentWidget();
    setGeometry((p->width() - outer.width()) / 2,
                p->height() - kBottom - pill.height() - kShadowReach, outer.width(),
                outer.height());
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
        update();
    }
    return false;
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(entry_);
    p.translate(0, (1 - entry_) * 8);
    const QSize pill = pillSize();
    const QRectF box(kShadowReach, kShadowReach, pill.width(), pill.height());
    const QFontMetrics fm(font());
    // One line keeps the pill's round ends; wrapped lines a rounded box.
    const double radius = lines_.size() > 1 ? fm.height() / 2.0 + kToastPadY : box.height() / 2;
    paintBoxShadow(p, box, radius, 8, 32, QColor(0, 0, 0, 0x4d));
    p.setPen(Qt::NoPen);
    const bool failure = kind_ == Kind::Failure;
    p.setBrush(color(failure ? Token::Danger : Token::Ink));
    p.drawRoundedRect(box, radius, radius);

    const QColor text = color(Token::Bg2);
    // The mark stands by the first line.
    const double cy = box.top() + kToastPadY + fm.height() / 2.0;
    const QPointF o(box.left() + kToastPadX, cy - kCheck / 2.0);
    QPen pen(text, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (failure) {
        // A warning sign: a triangle with an exclamation mark.
        QPainterPath sign;
        sign.moveTo(o + QPointF(6, 1));
        sign.lineTo(o + QPointF(11.5, 11));
        sign.lineTo(o + QPointF(0.5, 11));
        sign.closeSubpath();
        p.strokePath(sign, pen);
        p.setPen(pen);
        p.drawLine(o + QPointF(6, 4.5), o + QPointF(6, 7.5));
        p.drawPoint(o + QPointF(6, 9.3));
    } else {
        QPainterPath check;
        check.moveTo(o + QPointF(2, 6.5));
        check.lineTo(o + QPointF(5, 9.5));
        check.lineTo(o + QPointF(10, 3));
        p.strokePath(check, pen);
    }
    p.setPen(text);
    p.setFont(font());
    double y = box.top() + kToastPadY;
    for (const QString& line : lines_) {
        p.drawText(QRectF(o.x() + kCheck + kToastGap, y, textWidth_ + 1, fm.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, line);
        y += fm.height();
    }
}

}  // namespace velmo::ui
