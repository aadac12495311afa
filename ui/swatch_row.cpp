#include "ui/swatch_row.hpp"

#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace velmo::ui {

namespace {

constexpr double kDiameter = 18;
constexpr double kGap = 5;
// Room around the circle for the marking rings (3.5 px) at the hover size (1.15).
constexpr int kBox = static_cast<int>(kDiameter) + 2 * kSwatchOverhang;

// The swatches sit 5 px apart; their boxes overlap so that a ring may pass into the gap.
class Swatches : public QWidget {
  public:
    explicit Swatches(QWidget* parent) : QWidget(parent) { setClasses(this, "swatches"); }
    void place() {
        const auto children = findChildren<Swatch*>(Qt::FindDirectChildrenOnly);
        int i = 0;
        for (Swatch* s : children)
            s->setGeometry(static_cast<int>(i++ * (kDiameter + kGap)), 0, kBox, kBox);
        setFixedSize(static_cast<int>(std::max(0, i - 1) * (kDiameter + kGap)) + kBox, kBox);
    }
};

}  // namespace

Swatch::Swatch(const std::string& colour, QWidget* parent)
    : ChoiceButton(Role::Option, parent), colour_(colour) {
    const QString name = QString::fromStdString(colour);
    setClasses(this, "swatch");
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    hover_ = new QVariantAnimation(this);
    hover_->setDuration(120);
    connect(hover_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        scale_ = v.toDouble();
        update();
    });
}

QSize Swatch::sizeHint() const {
    return {kBox, kBox};
}

void Swatch::grow(bool on) {
    hover_->stop();
    hover_->setStartValue(scale_);
    hover_->setEndValue(on ? 1.15 : 1.0);
    hover_->start();
}

void Swatch::enterEvent(QEnterEvent* event) {
    grow(true);
    ChoiceButton::enterEvent(event);
}

void Swatch::leaveEvent(QEvent* event) {
    grow(false);
    ChoiceButton::leaveEvent(event);
}

bool Swatch::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    const double r = kDiameter / 2 * scale_ + 2;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double r = kDiameter / 2 * scale_;
    p.setPen(Qt::NoPen);
    if (isOn()) {
        // A 2 px ring of the paper colour inside a 3.5 px ring of ink, around the swatch.
        p.setBrush(color(Token::Ink));
        p.drawEllipse(c, r + 3.5 * scale_, r + 3.5 * scale_);
        p.setBrush(color(Token::Bg2));
        p.drawEllipse(c, r + 2 * scale_, r + 2 * scale_);
    } else if (hasFocus()) {
        p.setBrush(color(Token::Accent2));
        p.drawEllipse(c, r + 2.5, r + 2.5);
        p.setBrush(color(Token::Bg2));
        p.drawEllipse(c, r + 0.5, r + 0.5);
    }
    p.setBrush(QColor(QString::fromStdString(colour_)));
    if (bordered()) p.setPen(QPen(color(Token::Line), 1));
    p.drawEllipse(c, r - 0.5, r - 0.5);
}

SwatchRow::SwatchRow(const QString& label, const std::vector<std::string>& colours,
                     std::function<void(const std::string&)> onchange, QWidget* parent)
    : QWidget(parent) {
    setClasses(this, "color-row");
    auto* row = new QHBoxLayout(this);
    // The swatches' boxes reach 6 px past their circles, which sit 8 px from the row's
    // edges.
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(themedLabel(label, {Face::Ui, 12}, Token::Ink2, this, "control-label"), 1);
    mixed_ = themedLabel(tr("Mixed"), {Face::Mono, 10}, Token::Ink3, this, "mixed");
    mixed_->hide();
    row->addWidget(mixed_);
    auto* group = new Swatches(this);
    group->setAccessibleName(label);
    for (const std::string& colour : colours) {
        auto* s = new Swatch(colour, group);
        swatches_.push_back(s);
        connect(s, &QAbstractButton::clicked, this, [onchange, colour] {
            if (onchange) onchange(colour);
        });
    }
    group->place();
    row->addWidget(group, 0, Qt::AlignVCenter);
}

void SwatchRow::setValue(const std::string& value) {
    for (Swatch* s : swatches_)
        s->setOn(s->colour() == value);
}

void SwatchRow::setMixed(bool mixed) {
    if (mixed) setValue({});
    mixed_->setVisible(mixed);
}

bool SwatchRow::mixed() const {
    return !mixed_->isHidden();
}

}  // namespace velmo::ui
