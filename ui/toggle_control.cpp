/*
 * Draws and drives a pill switch and the captioned row that holds it. ToggleSwitch keeps one
 * position t_ from 0 (off) to 1 (on), and place() moves the child knob to match and repaints, so
 * the knob's x and the track colour both follow t_; while sliding, a QVariantAnimation feeds
 * place(). ToggleControl passes values to the switch and reports clicks through its callback.
 */
#include "ui/toggle_control.hpp"

#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace velmo::ui {

namespace {

constexpr double kKnob = 14;
constexpr double kTravel = 13;
constexpr double kInset = 2;  // the 1 px border and 1 px padding

// Blends the red, green and blue channels in a straight line; alpha is not carried over, so the
// result is opaque. At t 0.5 each channel lands halfway between a and b.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

class Knob : public QWidget {
  public:
    explicit Knob(QWidget* parent) : QWidget(parent) {
        setClasses(this, "knob");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(static_cast<int>(kKnob), static_cast<int>(kKnob));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color(Token::Bg2));
        p.drawEllipse(QRectF(rect()));
        // Neither on nor off: a dash on the knob, as a partly checked box shows.
        if (auto* s = static_cast<const ChoiceButton*>(parentWidget()); s && s->isMixed()) {
            p.setPen(QPen(color(Token::Ink), 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, height() / 2.0), QPointF(width() - 4, height() / 2.0));
        }
    }
};

}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : ChoiceButton(Role::Switch, parent) {
    setClasses(this, "toggle-switch");
    setFixedSize(32, 18);
    knob_ = new Knob(this);
    slide_ = new QVariantAnimation(this);
    slide_->setDuration(150);
    slide_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(slide_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { place(v.toDouble()); });
    place(0);
}

void ToggleSwitch::showMixed() {
    setMixed(true);
    slide_->stop();
    // 0.5 puts the knob at lround(2 + 6.5) = 9 px and the track colour halfway between off and on;
    // the slide is stopped first so a running animation cannot move the knob away again.
    place(0.5);
    knob_->update();
}

void ToggleSwitch::showOn(bool on, bool animate) {
    // A mixed switch counts as changed even when `on` matches, so leaving the mixed state still
    // slides out of the middle.
    const bool changed = on != isOn() || isMixed();
    setOn(on);
    knob_->update();
    const double target = on ? 1 : 0;
    if (!animate || !changed) {
        slide_->stop();
        place(target);
        return;
    }
    slide_->stop();
    // Starting from the current t_ rather than from 0 or 1 lets a slide that is reversed mid-way
    // carry on from where the knob stands.
    slide_->setStartValue(t_);
    slide_->setEndValue(target);
    slide_->start();
}

void ToggleSwitch::place(double t) {
    t_ = t;
    knob_->move(static_cast<int>(std::lround(kInset + kTravel * t)), static_cast<int>(kInset));
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(color(Token::Line), 1));
    p.setBrush(mix(color(Token::Panel2), color(Token::Ink), t_));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // The shadow is painted where the knob sits; the knob, being a child widget, paints its disc
    // over it afterward.
    paintBoxShadow(p, QRectF(knob_->geometry()), kKnob / 2, 1, 2, QColor(0, 0, 0, 51));
    paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0 - 1);
}

ToggleControl::ToggleControl(const QString& label, std::function<void(int)> onchange,
                             QWidget* parent)
    : QWidget(parent) {
    setClasses(this, "control toggle-row");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    row->addWidget(themedLabel(label, {Face::Ui, 12}, Token::Ink2, this, "control-label"), 1);
    switch_ = new ToggleSwitch(this);
    switch_->setAccessibleName(label);
    row->addWidget(switch_);
    connect(switch_, &QAbstractButton::clicked, this, [this, onchange = std::move(onchange)] {
        // isOn() is read when the click arrives: 0 goes out while it reports on, 1 otherwise.
        if (onchange) onchange(switch_->isOn() ? 0 : 1);
    });
}

void ToggleControl::setMixed() {
    switch_->showMixed();
    shown_ = true;
}

void ToggleControl::setValue(bool on) {
    // The first value shown jumps into place and later ones slide. setMixed also counts as shown,
    // so a value that follows it slides out of the middle.
    switch_->showOn(on, shown_);
    shown_ = true;
}

}  // namespace velmo::ui
