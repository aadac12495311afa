/*
 * Paints the editor's button itself: a rounded box whose colours blend between a resting set and a
 * hovered set by an eased hover amount, then a row of an optional leading icon, the text and an
 * optional trailing icon. Entering and leaving drive a 120 ms animation that updates hover_ and
 * repaints, and pressing and releasing repaint so that the pressed shrink shows. sizeHint and
 * paintEvent measure the row the same way, so the painted content matches the width asked for.
 * bindAction ties the button to a QAction: a click triggers it, and the action's enabled state and
 * tooltip are copied onto the button.
 */
#include "ui/button.hpp"

#include "ui/accessibility.hpp"
#include "ui/icons.hpp"

#include <QAction>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace velmo::ui {

namespace {

// Linear blend of every channel, alpha included: t of 0 gives a and 1 gives b; blending alpha 0
// toward 1 at t 0.25 gives 0.25.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Horizontal padding, vertical padding and the gap between icon, text and trailing icon, in
// pixels.
constexpr int kPadX = 12, kPadY = 7, kGap = 6;

}  // namespace

Button::Button(const QString& text, Variant variant, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), variant_(variant), icon_(icon) {
    setText(text);
    setFont(makeFont({Face::Ui, 12, 500}));
    // Tab focus only: a click does not give the button the focus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setClasses(this, variant == Variant::Primary ? "btn primary"
                     : variant == Variant::Ghost ? "btn ghost"
                                                 : "btn");
    hoverAnimation_ = new QVariantAnimation(this);
    hoverAnimation_->setDuration(120);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hover_ = v.toDouble();
        update();
    });
    // Repaints on press and release, so the shrink in paintEvent follows isDown.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    updateCursor();
}

void Button::setFontSpec(const FontSpec& spec) {
    setFont(makeFont(spec));
    updateGeometry();
}

void Button::setTrailingIcon(const QString& name, int size) {
    trailingIcon_ = name;
    trailingSize_ = size;
    updateGeometry();
    update();
}

void Button::setIconSize(int size) {
    iconSize_ = size;
    updateGeometry();
    update();
}

void Button::setCentred(bool centred) {
    centred_ = centred;
    update();
}

// Worked example: 60 px of text after a 14 px icon is 24 of padding, plus 14 and 60, plus one 6 px
// gap, 104 in all. The height takes the taller of the text and the leading icon, plus padding and
// 2 px; the trailing icon does not count toward it.
QSize Button::sizeHint() const {
    const QFontMetrics fm(font());
    int w = 2 * kPadX;
    int parts = 0;
    if (!icon_.isEmpty()) w += iconSize_, ++parts;
    if (!text().isEmpty()) w += fm.horizontalAdvance(text()), ++parts;
    if (!trailingIcon_.isEmpty()) w += trailingSize_, ++parts;
    w += std::max(0, parts - 1) * kGap;
    const int h = 2 * kPadY + std::max({fm.height(), icon_.isEmpty() ? 0 : iconSize_}) + 2;
    return {w, h};
}

QSize Button::minimumSizeHint() const {
    // The minimum equals the hint, so a layout never squeezes the button below its content.
    return sizeHint();
}

// t is the hover amount. Primary moves its fill and border together from ink to accent; Ghost is
// transparent at rest and has no border at any hover; Plain is the fallback below.
Button::Colors Button::colorsAt(double t) const {
    const QColor clear(0, 0, 0, 0);
    switch (variant_) {
        case Variant::Primary:
            return {mix(color(Token::Ink), color(Token::Accent), t),
                    mix(color(Token::Ink), color(Token::Accent), t),
                    mix(color(Token::Bg2), color(Token::OnAccent), t)};
        case Variant::Ghost:
            return {mix(clear, color(Token::Panel2), t), clear,
                    mix(color(Token::Ink2), color(Token::Ink), t)};
        case Variant::Plain:
            break;
    }
    return {mix(color(Token::Panel), color(Token::Panel2), t),
            mix(color(Token::Line), color(Token::Ink3), t), color(Token::Ink)};
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button paints at 40 % opacity in its resting colours, whatever hover_ holds.
    if (!isEnabled()) p.setOpacity(0.4);
    const Colors c = colorsAt(isEnabled() ? hover_ : 0);
    // Inset by half a pixel so the 1 px border falls on whole pixels instead of straddling two.
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown()) {
        // A pressed button gives way a little.
        p.translate(box.center());
        p.scale(0.98, 0.98);
        p.translate(-box.center());
    }
    // A fully transparent border draws no pen at all, as for Ghost.
    p.setPen(c.border.alpha() ? QPen(c.border, 1) : Qt::NoPen);
    p.setBrush(c.background);
    p.drawRoundedRect(box, kRadiusSm, kRadiusSm);
    if (focusVisible(this)) paintFocusRing(p, box.adjusted(1, 1, -1, -1), kRadiusSm - 1);

    const QFontMetrics fm(font());
    const int textW = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    // Measured as sizeHint measures, so centring matches the hinted width.
    int content = textW;
    int parts = text().isEmpty() ? 0 : 1;
    if (!icon_.isEmpty()) content += iconSize_, ++parts;
    if (!trailingIcon_.isEmpty()) content += trailingSize_, ++parts;
    content += std::max(0, parts - 1) * kGap;
    // Centring in a 150 px button with 104 px of content starts the row at 23; uncentred, it
    // starts after the left padding.
    double x = centred_ ? (width() - content) / 2.0 : kPadX;
    const double mid = height() / 2.0;
    if (!icon_.isEmpty()) {
        paintIcon(p, icon_, QRectF(x, mid - iconSize_ / 2.0, iconSize_, iconSize_), c.text);
        x += iconSize_ + kGap;
    }
    if (!text().isEmpty()) {
        p.setPen(c.text);
        p.setFont(font());
        p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += textW + kGap;
    }
    if (!trailingIcon_.isEmpty())
        paintIcon(p, trailingIcon_,
                  QRectF(x, mid - trailingSize_ / 2.0, trailingSize_, trailingSize_), c.text);
}

// Starts from the current eased value, so leaving midway through the fade-in turns it back without
// a jump.
void Button::animateHover(bool on) {
    hovered_ = on;
    hoverAnimation_->stop();
    hoverAnimation_->setStartValue(hover_);
    hoverAnimation_->setEndValue(on ? 1.0 : 0.0);
    hoverAnimation_->start();
}

void Button::enterEvent(QEnterEvent* event) {
    // A disabled button gains no hover on entering, but leaving always fades out.
    if (isEnabled()) animateHover(true);
    QAbstractButton::enterEvent(event);
}

void Button::leaveEvent(QEvent* event) {
    animateHover(false);
    QAbstractButton::leaveEvent(event);
}

void Button::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        updateCursor();
        // Disabling drops the hover at once, with no animation, so a button enabled again starts
        // at rest.
        if (!isEnabled()) {
            hovered_ = false;
            hoverAnimation_->stop();
            hover_ = 0;
        }
        update();
    }
    QAbstractButton::changeEvent(event);
}

void Button::updateCursor() {
    // A disabled widget gets no mouse events; its cursor still shows through.
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void Button::bindAction(QAction* action) {
    // The action's enabled state and tooltip are copied now and again on each change; each call
    // adds its connections afresh.
    const auto follow = [this, action] {
        setEnabled(action->isEnabled());
        setToolTip(action->toolTip());
    };
    connect(this, &QAbstractButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, follow);
    follow();
}

}  // namespace velmo::ui
