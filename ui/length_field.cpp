/*
 * Widens what the spin box accepts while typing: text that the base validator refuses but that
 * still parses as a number is held as Intermediate, and fixup clamps it into range when committed.
 * With a range of 0..300, "450" becomes 300.00 instead of being refused. shown_ keeps the last
 * value from the model for Escape.
 */
#include "ui/length_field.hpp"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmo::ui {

LengthField::LengthField(const QString& name, double min, double max, const QString& unit,
                         QWidget* parent)
    : QDoubleSpinBox(parent), shown_(min) {
    setRange(min, max);
    setDecimals(2);
    setSingleStep(1);
    setSuffix(unit);
    // The model changes once per value given, not once per key.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccessibleName(name);
}

void LengthField::showValue(double value) {
    shown_ = value;
    // Blocks the signals, so the model is not told of its own value.
    const QSignalBlocker quiet(this);
    setValue(value);
}

QValidator::State LengthField::validate(QString& text, int& pos) const {
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    return number(text) ? QValidator::Intermediate : QValidator::Invalid;
}

void LengthField::fixup(QString& text) const {
    if (const auto v = number(text)) text = textFromValue(std::clamp(*v, minimum(), maximum()));
}

void LengthField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        showValue(shown_);
        selectAll();
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

std::optional<double> LengthField::number(QString text) const {
    text = text.trimmed();
    const QString unit = suffix().trimmed();
    // The suffix is compared trimmed, so " mm" turns "32,5 mm" into "32,5", which reads as 32.5 in
    // a locale whose decimal sign is the comma.
    if (!unit.isEmpty() && text.endsWith(unit)) text.chop(unit.size());
    bool ok = false;
    const double v = locale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace velmo::ui
