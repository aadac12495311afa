/*
 * Turns a numeric property into a row of caption, editable read-out and horizontal range input.
 * SliderGrid maps integer positions 0…positions() to decimal values. RangeInput is a
 * QAbstractSlider over those positions that paints itself, tracks whether a drag or held key is
 * under way and gives the read-out to assistive technology. SliderControl owns both: each position
 * change goes to onchange_ as a grid value, while setValue and setMixed show the page's state with
 * showing_ raised so nothing is reported back. A drag or held key opens one gesture through
 * startGesture_, which is dropped when holdChanged turns false.
 */
#include "ui/slider_control.hpp"

#include "engine/json.hpp"
#include "ui/accessibility.hpp"
#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmo::ui {

namespace {

// Digits after the point in the shortest decimal of `v` ("0.05": 2, "1e-7": 7).
int decimalsOf(double v) {
    const std::string s = formatNumber(v);
    const auto e = s.find('e');
    const std::string mantissa = s.substr(0, e);
    const auto dot = mantissa.find('.');
    int d = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    // A negative exponent adds digits: "1.5e-7" gives 1 − (−7) = 8. A positive one such as "1e+20"
    // drives d below zero, which the clamp turns into 0; 15 is the upper cap.
    if (e != std::string::npos) d -= std::stoi(s.substr(e + 1));
    return std::clamp(d, 0, 15);
}

// The keys that move the thumb.
bool movesThumb(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Only these begin a held-key input; other keys still reach QAbstractSlider but never
            // set keyHeld_.
            return true;
        default:
            return false;
    }
}

constexpr double kThumb = 14;  // diameter
constexpr int kHeight = 22;    // the thumb and 4 px above and below

// Presents a RangeInput to assistive technology as a slider whose value interface works in grid
// values rather than positions, and whose spoken value is the read-out text.
class RangeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit RangeAccessible(RangeInput* input) : QAccessibleWidget(input, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return input()->readout();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return input()->gridValue(); }
    // A value set by assistive technology is a person's choice, reported like a drag.
    void setCurrentValue(const QVariant& value) override {
        // The requested value is snapped to a position: 0.17 on a grid from 0 with step 0.05 gives
        // round(3.4) = 3, set as position 3 and reported as 0.15.
        input()->setValue(input()->grid().nearest(value.toDouble()));
    }
    QVariant maximumValue() const override { return input()->grid().max(); }
    QVariant minimumValue() const override { return input()->grid().min(); }
    QVariant minimumStepSize() const override { return input()->grid().step(); }

  private:
    RangeInput* input() const { return static_cast<RangeInput*>(widget()); }
};

// Qt consults this factory when building accessible objects; for any object that is not a
// RangeInput it returns null, leaving other factories and the default handling to apply.
QAccessibleInterface* rangeFactory(const QString&, QObject* object) {
    if (auto* input = qobject_cast<RangeInput*>(object)) return new RangeAccessible(input);
    return nullptr;
}

}  // namespace

// Non-finite bounds fall back to 0 and 100. When max does not exceed min, last_ stays 0 and the
// grid has the single position min.
SliderGrid::SliderGrid(double min, double max, double step)
    : min_(std::isfinite(min) ? min : 0),
      max_(std::isfinite(max) ? max : 100),
      step_(std::isfinite(step) && step > 0 ? step : 1) {
    // Only min and step set the precision, since every value is min plus a multiple of step: min 0
    // and step 0.05 give 2 decimals.
    decimals_ = std::max(decimalsOf(min_), decimalsOf(step_));
    // The 1e-9 absorbs division error such as 0.3 / 0.1 coming out just under 3, which floor would
    // cut to 2. The count is capped at a million positions, and floor keeps min + last_·step at or
    // below max.
    if (max_ > min_)
        last_ = static_cast<int>(std::min(1e6, std::floor((max_ - min_) / step_ + 1e-9)));
}

double SliderGrid::valueAt(int k) const {
    // Out-of-range positions are clamped first, so valueAt(-1) is min and valueAt(last_ + 5) is
    // the last value.
    k = std::clamp(k, 0, last_);
    const double v = min_ + k * step_;
    // Sums of binary fractions miss the decimal they stand for; round to the decimals the
    // bounds are written with, and the division lands on that decimal's own double.
    const double scale = std::pow(10.0, decimals_);
    // With min 0 and step 0.05, k = 3 gives 0.15000000000000002; decimals_ 2 makes scale 100,
    // round(15.000000000000002) = 15, and 15 / 100 yields 0.15.
    const double rounded = std::round(v * scale) / scale;
    // A very large value times the scale can overflow to infinity, and then the unrounded sum is
    // returned.
    return std::isfinite(rounded) ? rounded : v;
}

int SliderGrid::nearest(double value) const {
    // NaN and infinities map to position 0 rather than to either end.
    if (!std::isfinite(value)) return 0;
    // Rounds to the nearest step, then clamps into 0…last_: on a 0…1 grid of step 0.05, a value of
    // 7 gives 140, clamped to 20.
    const double k = std::round((value - min_) / step_);
    return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(last_)));
}

QString sliderReadout(double value, const std::string& unit) {
    if (!std::isfinite(value)) return {};
    // A fraction is shown as a whole percent, with halves rounding up: 0.125 gives floor(12.5 +
    // 0.5) = 13, shown as "13%".
    if (unit == "%") return QString::number(std::floor(value * 100 + 0.5), 'f', 0) + "%";
    // Numbers shown in the window take the decimal mark of the language spoken.
    QString s = QString::fromStdString(formatNumber(value)).replace('.', QLocale().decimalPoint());
    // No unit leaves the bare number; any other unit follows after one space.
    if (!unit.empty()) s += ' ' + QString::fromStdString(unit);
    return s;
}

RangeInput::RangeInput(const SliderGrid& grid, QWidget* parent)
    : QAbstractSlider(parent), grid_(grid) {
    // The accessibility factory is installed once per process, by the first RangeInput built; the
    // function-local static keeps later constructions from installing it again.
    static const bool installed = [] {
        QAccessible::installFactory(rangeFactory);
        return true;
    }();
    (void)installed;
    setOrientation(Qt::Horizontal);
    // Slider positions are grid indices 0…positions(); they become values through grid_ only where
    // a value is read or reported.
    setRange(0, grid_.positions());
    setSingleStep(1);
    // Page Up/Down moves a tenth of the range, at least one step: 20 positions page by 2, 5
    // positions by 1.
    setPageStep(std::max(1, grid_.positions() / 10));
    // Tracking makes valueChanged fire on every drag movement rather than only on release, so
    // SliderControl reports each movement.
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Pressed before the thumb moves, released after its last move.
    connect(this, &QAbstractSlider::sliderPressed, this, &RangeInput::updateHold);
    connect(this, &QAbstractSlider::sliderReleased, this, &RangeInput::updateHold);
}

void RangeInput::updateHold() {
    // A drag and a held key both count. holdChanged fires only when the combined state flips, so a
    // key pressed during a drag emits nothing.
    const bool held = isSliderDown() || keyHeld_;
    if (held == held_) return;
    held_ = held;
    Q_EMIT holdChanged(held);
}

void RangeInput::letGo() {
    // Clears both sources of hold without moving the thumb: the value reached so far stays.
    keyHeld_ = false;
    if (isSliderDown()) {
        // setSliderDown(false) emits sliderReleased, which already runs updateHold; the call below
        // covers a held key with no drag.
        setSliderDown(false);
        setCursor(Qt::OpenHandCursor);
    }
    updateHold();
}

void RangeInput::setReadout(const QString& text) {
    // An unchanged text sends no value-change event, so repeated setValue calls with the same
    // reading stay silent to assistive technology.
    if (text == readout_) return;
    readout_ = text;
    QAccessibleValueChangeEvent event(this, gridValue());
    QAccessible::updateAccessibility(&event);
}

QSize RangeInput::sizeHint() const {
    return {200, kHeight};
}

QSize RangeInput::minimumSizeHint() const {
    // Two thumb widths: room for the thumb to travel one thumb's width.
    return {static_cast<int>(kThumb) * 2, kHeight};
}

double RangeInput::thumbCentre(int position) const {
    // The thumb's centre runs from 7 px to width − 7 px: at width 200 the travel is 186, and
    // position 5 of 10 sits at 7 + 186·5/10 = 100. A grid with no positions keeps the thumb at the
    // left end.
    const double travel = std::max(0.0, width() - kThumb);
    const int last = grid_.positions();
    return kThumb / 2 + (last > 0 ? travel * position / last : 0);
}

int RangeInput::positionAt(double x) const {
    // The inverse of thumbCentre, rounded to the nearest position: at width 200 with 10 positions,
    // x = 100 gives t = 93/186 = 0.5 and position 5. A widget no wider than the thumb has no
    // travel and keeps the current value.
    const double travel = width() - kThumb;
    if (travel <= 0) return value();
    const double t = std::clamp((x - kThumb / 2) / travel, 0.0, 1.0);
    return static_cast<int>(std::lround(t * grid_.positions()));
}

void RangeInput::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);  // as a disabled button
    const double mid = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(color(Token::Line));
    // The track is a 3 px bar across the full width, centred vertically.
    p.drawRoundedRect(QRectF(0, mid - 1.5, width(), 3), 2, 2);

    const QRectF thumb(thumbCentre(sliderPosition()) - kThumb / 2, mid - kThumb / 2, kThumb,
                       kThumb);
    paintBoxShadow(p, thumb, kThumb / 2, 1, 3, QColor(42, 38, 32, 46));
    if (focusVisible(this)) paintFocusRing(p, thumb.adjusted(-3, -3, 3, 3), kThumb / 2 + 3);
    p.setPen(QPen(color(Token::Ink), 1.5));
    p.setBrush(color(Token::Bg2));
    p.drawEllipse(thumb.adjusted(0.75, 0.75, -0.75, -0.75));
}

void RangeInput::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag, and a single-position grid cannot be dragged; ignored
    // presses pass on to the parent.
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        event->ignore();
        return;
    }
    const double x = event->position().x();
    const double centre = thumbCentre(value());
    // A press on the thumb keeps it under the pointer; elsewhere the thumb jumps there.
    grab_ = std::abs(x - centre) <= kThumb / 2 ? x - centre : 0;
    // setSliderDown(true) emits sliderPressed, so holdChanged and the gesture begin before
    // setSliderPosition reports the first movement.
    setSliderDown(true);
    setCursor(Qt::ClosedHandCursor);
    setSliderPosition(positionAt(x - grab_));
    event->accept();
}

void RangeInput::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(positionAt(event->position().x() - grab_));
    event->accept();
}

void RangeInput::mouseReleaseEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    // This emits sliderReleased, which ends the hold and with it the gesture.
    setSliderDown(false);
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void RangeInput::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void RangeInput::keyPressEvent(QKeyEvent* event) {
    // Escape only ends a hold, and the thumb keeps the value it reached. Outside a hold, Escape
    // goes to the base class.
    if (event->key() == Qt::Key_Escape && held_) {
        letGo();
        event->accept();
        return;
    }
    // The first press of a held key begins the input; its repeats go on with it.
    if (movesThumb(event->key()) && !keyHeld_) {
        keyHeld_ = true;
        updateHold();
    }
    // The base class moves the thumb by the step, page or end that the key asks for.
    QAbstractSlider::keyPressEvent(event);
}

void RangeInput::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as releases and presses that say so; the last release does not.
    if (movesThumb(event->key()) && !event->isAutoRepeat() && keyHeld_) {
        keyHeld_ = false;
        updateHold();
    }
    QAbstractSlider::keyReleaseEvent(event);
}

void RangeInput::focusOutEvent(QFocusEvent* event) {
    // Keys now go elsewhere, and their releases with them.
    letGo();
    QAbstractSlider::focusOutEvent(event);
}

void RangeInput::hideEvent(QHideEvent* event) {
    // A hidden input gets no release, so its drag or held key is ended here.
    letGo();
    QAbstractSlider::hideEvent(event);
}

SliderControl::SliderControl(const QString& label, const SliderGrid& grid, const std::string& unit,
                             std::function<void(double)> onchange, QWidget* parent)
    : QWidget(parent), unit_(unit), onchange_(std::move(onchange)) {
    QHBoxLayout* header = nullptr;
    QVBoxLayout* column = controlColumn(this, label, header);
    // The read-out sits in the header row that controlColumn builds beside the caption, so it is
    // parented to that row's widget.
    readout_ = new QLineEdit(header->parentWidget());
    setClasses(readout_, "val");
    readout_->setFont(makeFont({Face::Mono, 11}));
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readout_->setAccessibleName(tr("%1, typed").arg(label));
    readout_->setToolTip(tr("Type a value and press Enter"));
    // As narrow as what it shows, with room for a few more figures.
    readout_->setFixedWidth(QFontMetrics(readout_->font()).horizontalAdvance("0000.00 mm") + 12);
    readout_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid transparent; "
                       "background: transparent; padding: 0 2px; }"
                       "QLineEdit:hover { border-color: %1; }"
                       "QLineEdit:focus { border-color: %2; background: %3; }")
            .arg(color(Token::Line).name(), color(Token::Ink3).name(), color(Token::Panel).name()));
    // Escape, focus loss and focus gain on the field are handled in eventFilter.
    readout_->installEventFilter(this);
    connect(readout_, &QLineEdit::returnPressed, this, &SliderControl::applyTyped);
    header->addWidget(readout_);
    input_ = new RangeInput(grid, this);
    input_->setAccessibleName(label);
    column->addWidget(input_);
    // Reports each position as a grid value, unless the change comes from setValue or the
    // snap-back below (showing_), or no callback is set.
    connect(input_, &QAbstractSlider::valueChanged, this, [this](int position) {
        if (showing_ || !onchange_) return;
        if (gesture_ && !gesture_->live()) {
            // The page this drag began on is gone or no longer the one shown: the rest of
            // the drag changes nothing, and the thumb stays where the page puts it.
            showing_ = true;
            // showing_ keeps this snap-back from being reported through this same handler.
            input_->setValue(input_->grid().nearest(shown_));
            showing_ = false;
            return;
        }
        onchange_(input_->grid().valueAt(position));
    });
    // A hold opens a gesture only when setGesture has supplied a starter; the end of the hold
    // drops the gesture object.
    connect(input_, &RangeInput::holdChanged, this, [this](bool held) {
        if (!held)
            gesture_.reset();
        else if (startGesture_)
            gesture_.emplace(startGesture_());
    });
}

void SliderControl::setDisabledReason(const QString& reason) {
    if (reason == reason_) return;
    reason_ = reason;
    // The note label is created on first use and afterwards only shown or hidden.
    if (!note_) {
        note_ = themedLabel({}, {Face::Ui, 11}, Token::Ink3, this, "control-note");
        note_->setWordWrap(true);
        layout()->addWidget(note_);
    }
    note_->setText(reason);
    note_->setVisible(!reason.isEmpty());
    // Both the slider and the typed field are disabled while a reason is set.
    input_->setEnabled(reason.isEmpty());
    readout_->setEnabled(reason.isEmpty());
    input_->setToolTip(reason);
    input_->setAccessibleDescription(reason);
}

SliderControl::~SliderControl() {
    // The gesture ends with this control; the input, going after it, must not reach it.
    disconnect(input_, nullptr, this, nullptr);
}

void SliderControl::setGesture(StartGesture start) {
    startGesture_ = std::move(start);
}

void SliderControl::setValue(double value) {
    // shown_ is the value a drag snaps back to once its gesture is no longer live.
    shown_ = value;
    // showing_ silences the valueChanged handler while the thumb is moved.
    showing_ = true;
    input_->setValue(input_->grid().nearest(value));
    showing_ = false;
    shownText_ = sliderReadout(value, unit_);
    // Clearing the placeholder ends any "Mixed" state.
    readout_->setPlaceholderText({});
    // What is being typed stays until it is applied or given up.
    if (!readout_->hasFocus() && readout_->text() != shownText_) readout_->setText(shownText_);
    // Assistive technology hears the page's value even while the field holds typed text.
    input_->setReadout(shownText_);
}

void SliderControl::setMixed() {
    const QString text = tr("Mixed");
    // With shownText_ empty, Escape or leaving the field empties the field so the "Mixed"
    // placeholder shows; the thumb stays where it was.
    shownText_.clear();
    readout_->setPlaceholderText(text);
    if (!readout_->hasFocus()) readout_->clear();
    input_->setReadout(text);
}

QString SliderControl::readout() const {
    // An empty field means mixed, so the placeholder stands in for the text.
    return readout_->text().isEmpty() ? readout_->placeholderText() : readout_->text();
}

void SliderControl::restoreReadout() {
    readout_->setText(shownText_);
}

void SliderControl::applyTyped() {
    const auto value = typedSliderValue(readout_->text(), input_->grid(), unit_);
    // Text that is no number brings back the page's reading, selected for retyping.
    if (!value) {
        restoreReadout();
        readout_->selectAll();
        return;
    }
    // restoreReadout then shows shownText_, which holds the new reading only if onchange_ led to
    // setValue before returning; the field has focus, so setValue itself left the text alone.
    if (onchange_) onchange_(*value);
    // The page's value, as the store took it.
    restoreReadout();
    readout_->selectAll();
}

bool SliderControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == readout_) {
        // Escape is consumed here, so the field never receives it.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            restoreReadout();
            readout_->selectAll();
            return true;
        }
        if (event->type() == QEvent::FocusOut) restoreReadout();
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, readout_, [field = readout_] { field->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<double> typedSliderValue(const QString& text, const SliderGrid& grid,
                                       const std::string& unit) {
    QString t = text.trimmed();
    // The unit may be typed or left out; a comma is a decimal point too.
    const QString u = QString::fromStdString(unit);
    // "35%" with unit "%" loses the "%"; "0,25 mm" with unit "mm" becomes "0,25 " and then "0.25".
    if (!u.isEmpty() && t.endsWith(u)) t.chop(u.size());
    t = t.trimmed().replace(',', '.');
    bool ok = false;
    // The C locale parses the dot form whatever the system language, since commas were already
    // turned into dots.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // With unit "%", typed numbers are percents of the stored fraction: "35" and "35%" both give
    // 0.35.
    if (unit == "%") v /= 100;
    // Clamped into min…max, then snapped: 0.37 on a 0…1 grid of step 0.05 becomes position 7 and
    // the value 0.35.
    return grid.valueAt(grid.nearest(std::clamp(v, grid.min(), grid.max())));
}

}  // namespace velmo::ui
