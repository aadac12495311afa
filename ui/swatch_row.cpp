/*
 * Builds colour pickers from round swatch buttons. Swatch paints its colour as a circle that grows
 * on hover, with rings for the chosen and the focused state, and names itself by a colour word and
 * its code; Swatches sets swatches in a fixed-pitch row. SwatchRow offers a fixed palette, and
 * OwnColourRow adds recent colours, a hex field and a colour dialog. Clicks, Enter and the dialog
 * all pass a colour string to the row's onchange callback, while setValue and setMixed only mark
 * swatches and fields and report nothing.
 */
#include "ui/swatch_row.hpp"

#include "engine/palettes.hpp"
#include "ui/accessibility.hpp"
#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>

namespace velmo::ui {

namespace {

// Circles are 18 px across with 5 px between their edges, a pitch of 23 px.
constexpr double kDiameter = 18;
constexpr double kSwatchGap = 5;
// Room around the circle for the marking rings (3.5 px) at the hover size (1.15).
constexpr int kBox = static_cast<int>(kDiameter) + 2 * kSwatchOverhang;

// The swatches sit 5 px apart; their boxes overlap so that a ring may pass into the gap.
class Swatches : public QWidget {
  public:
    explicit Swatches(QWidget* parent) : QWidget(parent) { setClasses(this, "swatches"); }
    void place() {
        const auto children = findChildren<Swatch*>(Qt::FindDirectChildrenOnly);
        // Only direct Swatch children are placed, each with a full kBox box at a 23 px pitch. The
        // width is (n − 1)·23 + kBox, so three swatches need 46 + kBox and an empty row still
        // keeps one box.
        int i = 0;
        for (Swatch* s : children)
            s->setGeometry(static_cast<int>(i++ * (kDiameter + kSwatchGap)), 0, kBox, kBox);
        setFixedSize(static_cast<int>(std::max(0, i - 1) * (kDiameter + kSwatchGap)) + kBox, kBox);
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
    // The code must match exactly, case included; a code written in another case falls through to
    // the engine's word.
    for (const auto& [code, name] : names)
        if (colour == code) return Swatch::tr(name);
    // Any other colour by the nearest of the engine's colour words.
    [[maybe_unused]] static const char* const words[] = {
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Black"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Dark grey"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Grey"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Light grey"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "White"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Cream"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Red"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Soft red"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Brick red"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Orange"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Yellow"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Brown"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Green"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Sage green"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Dark green"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Teal"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Light blue"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Blue"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Navy"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Purple"),
        QT_TRANSLATE_NOOP("velmo::ui::Swatch", "Pink"),
    };
    const std::string word = velmo::colourName(colour);
    // When the engine has no word, the result is empty, and the constructor falls back to the bare
    // code.
    return word.empty() ? QString() : Swatch::tr(word.c_str());
}

Swatch::Swatch(const std::string& colour, QWidget* parent)
    : ChoiceButton(Role::Option, parent), colour_(colour) {
    const QString hex = QString::fromStdString(colour);
    const QString word = colourName(colour);
    // Said as a colour a person knows, with its exact code.
    const QString name = word.isEmpty() ? hex : word + ", " + hex;
    setClasses(this, "swatch");
    // paintEvent never draws this text; the circle alone is painted.
    setText(hex);
    setToolTip(name);
    setAccessibleName(name);
    setAccessibleDescription(hex);
    // Animates scale_ between 1 and 1.15 over 120 ms, repainting on each step.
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
    // Starting from the current scale lets a leave halfway through a grow shrink from there
    // instead of jumping.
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
    // Only the circle plus 2 px counts as the button: 11 px from the centre at rest, 12.35 px when
    // grown, so presses in the overlapping box corners miss it.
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
        // Ring radii scale with the hover: at rest the ink ring reaches 9 + 3.5 = 12.5 px and the
        // paper ring 11 px, leaving a 1.5 px band of ink.
        p.drawEllipse(c, r + 3.5 * scale_, r + 3.5 * scale_);
        p.setBrush(color(Token::Bg2));
        p.drawEllipse(c, r + 2 * scale_, r + 2 * scale_);
    }
    p.setBrush(QColor(QString::fromStdString(colour_)));
    // High contrast outlines every swatch: pale paper would not show on its white panel.
    if (bordered() || currentLook() == Look::HighContrast) p.setPen(QPen(color(Token::Line), 1));
    // Half a pixel in, so a 1 px outline stays within the circle's radius.
    p.drawEllipse(c, r - 0.5, r - 0.5);
    // The focus mark lies outside the marking rings, so that a focused swatch and a chosen
    // one never look alike.
    if (focusVisible(this)) {
        // Radius 13 px at every hover scale, with a 2 px pen.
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
    // The caption takes the stretch, pushing the swatches to the row's right end.
    row->addWidget(themedLabel(label, {Face::Ui, 12}, Token::Ink2, this, "control-label"), 1);
    // The "Mixed" note sits between the caption and the swatches and stays hidden until
    // setMixed(true).
    mixed_ = themedLabel(tr("Mixed"), {Face::Mono, 10}, Token::Ink3, this, "mixed");
    mixed_->hide();
    row->addWidget(mixed_);
    auto* group = new Swatches(this);
    group->setAccessibleName(label);
    for (const std::string& colour : colours) {
        auto* s = new Swatch(colour, group);
        swatches_.push_back(s);
        // Each handler holds its own copy of the colour and of onchange, independent of the
        // constructor's arguments.
        connect(s, &QAbstractButton::clicked, this, [onchange, colour] {
            if (onchange) onchange(colour);
        });
    }
    // Positioned once, after all swatches exist.
    group->place();
    row->addWidget(group, 0, Qt::AlignVCenter);
}

void SwatchRow::setValue(const std::string& value) {
    // Marks each swatch whose code equals the value exactly; a value outside the palette, or the
    // empty string, leaves none on.
    for (Swatch* s : swatches_)
        s->setOn(s->colour() == value);
}

void SwatchRow::setMixed(bool mixed) {
    // Mixed clears every mark. Leaving mixed only hides the note; the marks return with the next
    // setValue.
    if (mixed) setValue({});
    mixed_->setVisible(mixed);
}

bool SwatchRow::mixed() const {
    // isHidden reflects this label's own hide(), so the answer holds even while the row itself is
    // not shown.
    return !mixed_->isHidden();
}

OwnColourRow::OwnColourRow(const QString& label, std::function<void(const std::string&)> onchange,
                           QWidget* parent)
    : QWidget(parent), label_(label), onchange_(std::move(onchange)) {
    setClasses(this, "own-colours");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(6);
    recent_ = new Swatches(this);
    recent_->setAccessibleName(tr("%1, recent").arg(label));
    row->addWidget(recent_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    hex_ = new QLineEdit(this);
    setClasses(hex_, "hex-input");
    hex_->setFont(makeFont({Face::Mono, 11}));
    // Wide enough for a #RRGGBB code in the mono font; up to 9 characters may be typed.
    hex_->setFixedWidth(QFontMetrics(hex_->font()).horizontalAdvance("#DDDDDD") + 20);
    hex_->setMaxLength(9);
    hex_->setAccessibleName(tr("%1, hex code").arg(label));
    hex_->setToolTip(tr("A colour as #RRGGBB; Enter applies it"));
    hex_->installEventFilter(this);
    connect(hex_, &QLineEdit::returnPressed, this, [this] {
        // Text that is not a colour reports nothing. Either way, the field returns to the shown
        // colour, which the callback may already have updated.
        const auto colour = normalColour(hex_->text().toStdString());
        if (colour && onchange_) onchange_(*colour);
        hex_->setText(shown_);
        hex_->selectAll();
    });
    row->addWidget(hex_, 0, Qt::AlignVCenter);
    more_ = new QToolButton(this);
    setClasses(more_, "colour-dialog");
    more_->setText(QStringLiteral("\u2026"));
    more_->setAccessibleName(tr("%1, other colour\u2026").arg(label));
    more_->setToolTip(tr("Choose any colour"));
    more_->setFocusPolicy(Qt::StrongFocus);
    connect(more_, &QToolButton::clicked, this, &OwnColourRow::openDialog);
    row->addWidget(more_, 0, Qt::AlignVCenter);
}

void OwnColourRow::openDialog() {
    // Returns while dialog_ is set, so a second click does not open another dialog.
    if (dialog_) return;
    // Starts at the shown colour, or at a fixed default when none is shown, as in the mixed state.
    dialog_ = new QColorDialog(QColor(shown_.isEmpty() ? QStringLiteral("#7AA5D2") : shown_), this);
    dialog_->setObjectName("colour-dialog");
    dialog_->setWindowTitle(label_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // Answered later: the window goes on drawing while it is open.
    connect(dialog_, &QColorDialog::colorSelected, this, [this](const QColor& c) {
        // Reported as an upper-case #RRGGBB string, the form the palette codes are written in.
        if (onchange_) onchange_(c.name(QColor::HexRgb).toUpper().toStdString());
    });
    // open() shows the dialog window-modal and returns at once.
    dialog_->open();
}

void OwnColourRow::setRecent(const std::vector<std::string>& colours) {
    // Old recent swatches are deleted outright, which also removes them from recent_'s children
    // before place() runs.
    for (Swatch* s : swatches_)
        delete s;
    swatches_.clear();
    for (const std::string& colour : colours) {
        auto* s = new Swatch(colour, recent_);
        swatches_.push_back(s);
        connect(s, &QAbstractButton::clicked, this, [this, colour] {
            if (onchange_) onchange_(colour);
        });
        // Children added to a widget that is already shown stay hidden until shown.
        s->show();
    }
    static_cast<Swatches*>(recent_)->place();
    // Marks the shown colour again among the new swatches.
    setValue(shown_.toStdString());
}

void OwnColourRow::setValue(const std::string& colour) {
    shown_ = QString::fromStdString(colour);
    hex_->setPlaceholderText({});
    // The field keeps text being typed; the shown colour returns on Enter, Escape or focus loss.
    if (!hex_->hasFocus()) hex_->setText(shown_);
    for (Swatch* s : swatches_)
        s->setOn(s->colour() == colour);
}

void OwnColourRow::setMixed() {
    // An empty shown_ makes Escape, Enter or focus loss empty the field, so the "Mixed"
    // placeholder shows.
    shown_.clear();
    hex_->setPlaceholderText(tr("Mixed"));
    if (!hex_->hasFocus()) hex_->clear();
    for (Swatch* s : swatches_)
        s->setOn(false);
}

bool OwnColourRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hex_) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape is consumed here: it restores the shown colour and selects it for retyping.
            hex_->setText(shown_);
            hex_->selectAll();
            return true;
        }
        if (event->type() == QEvent::FocusOut) hex_->setText(shown_);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmo::ui
