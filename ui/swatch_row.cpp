#include "ui/swatch_row.hpp"

#include "ui/accessibility.hpp"
#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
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

QString colourName(const std::string& colour) {
    // The colours of the ink and paper palettes; any other is its code.
    static const std::pair<const char*, const char*> names[] = {
        {"#7AA5D2", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Light blue")},
        {"#8C8C8C", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Grey")},
        {"#D27A7A", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Soft red")},
        {"#7DBE9E", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Sage green")},
        {"#1A1A1A", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Near black")},
        {"#B8421F", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Brick red")},
        {"#FFFFFF", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "White")},
        {"#FAF7EE", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Off-white")},
        {"#F4ECD8", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Cream")},
        {"#EDE9E1", QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Light warm grey")},
    };
    for (const auto& [code, name] : names)
        if (colour == code) return Swatch::tr(name);
    return QString::fromStdString(colour);
}

Swatch::Swatch(const std::string& colour, QWidget* parent)
    : ChoiceButton(Role::Option, parent), colour_(colour) {
    const QString hex = QString::fromStdString(colour);
    const QString name = colourName(colour);
    setClasses(this, "swatch");
    setText(hex);
    // Named as a person would say it; the code for those who want it.
    setToolTip(name == hex ? hex : QStringLiteral("%1 (%2)").arg(name, hex));
    setAccessibleName(name);
    setAccessibleDescription(hex);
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
    }
    p.setBrush(QColor(QString::fromStdString(colour_)));
    // High contrast outlines every swatch: pale paper would not show on its white panel.
    if (bordered() || currentLook() == Look::HighContrast) p.setPen(QPen(color(Token::Line), 1));
    p.drawEllipse(c, r - 0.5, r - 0.5);
    // The focus mark lies outside the marking rings, so that a focused swatch and a chosen
    // one never look alike.
    if (focusVisible(this)) {
        const double ring = kDiameter / 2 + 4;
        p.setPen(QPen(color(Token::Focus), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, ring, ring);
    }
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

}  // namespace velmo::ui
