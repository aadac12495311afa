/*
 * Fields for typing where vanishing-point handles sit, in millimetres. HandleFields keeps one row
 * per handle, each holding an x and a y TypedLengthField. It builds the rows afresh only when the
 * list of handle keys changes; otherwise it just updates the values they show. A TypedLengthField
 * parses its text with typedMillimetres and hands the number to its callback on Enter. After
 * Enter, Escape or losing focus, it shows again the value last given by showValue or showMixed.
 */
#include "ui/handle_fields.hpp"

#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmo::ui {

namespace {

bool listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// Parsed in the C locale, so the decimal point does not depend on the system language. For
// example, " 12,5 mm" becomes "12.5", which gives 12.5, while "abc" or an infinite value gives
// nullopt.
std::optional<double> typedMillimetres(const QString& text) {
    QString t = text.trimmed();
    // The unit may be typed or left out; a comma is a decimal point too.
    if (t.endsWith(QLatin1String("mm"))) t.chop(2);
    t = t.trimmed().replace(',', '.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Rounds to tenths and drops the decimal for whole values. For example, 12.04 shows as "12 mm" and
// 12.06 as "12.1 mm". A value such as -0.04 rounds to negative zero, which the zero test turns
// into "0 mm".
QString millimetreReadout(double mm) {
    const double tenths = std::round(mm * 10) / 10;
    return QLocale::c().toString(tenths == 0 ? 0.0 : tenths, 'f',
                                 tenths == std::round(tenths) ? 0 : 1) +
           QStringLiteral(" mm");
}

TypedLengthField::TypedLengthField(const QString& name, std::function<void(double)> apply,
                                   QWidget* parent)
    : QLineEdit(parent), apply_(std::move(apply)) {
    setClasses(this, "vp-field");
    setFont(makeFont({Face::Mono, 11}));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessibleName(name);
    setToolTip(tr("Type a value in millimetres and press Enter"));
    setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; background: transparent; "
                       "padding: 1px 3px; border-radius: 3px; }"
                       "QLineEdit:focus { border: 2px solid %2; padding: 0 2px; background: %3; }")
            .arg(color(Token::Line).name(), color(Token::Ink).name(), color(Token::Panel).name()));
    connect(this, &QLineEdit::returnPressed, this, &TypedLengthField::applyTyped);
}

// shown_ is updated even while the field has focus, so the next restore shows the latest value
// without overwriting text that is being typed.
void TypedLengthField::showValue(double mm) {
    shown_ = millimetreReadout(mm);
    setPlaceholderText({});
    if (!hasFocus() && text() != shown_) setText(shown_);
}

// With shown_ empty, restore empties the field and the "Mixed" placeholder shows through.
void TypedLengthField::showMixed() {
    shown_.clear();
    setPlaceholderText(tr("Mixed"));
    if (!hasFocus()) clear();
}

// An empty field reads as its placeholder, so a mixed field reads "Mixed".
QString TypedLengthField::readout() const {
    return text().isEmpty() ? placeholderText() : text();
}

void TypedLengthField::restore() {
    setText(shown_);
}

void TypedLengthField::applyTyped() {
    // Text that does not parse is not applied, and the restore below then replaces it.
    if (const auto mm = typedMillimetres(text()); mm && apply_) apply_(*mm);
    // What the pages hold now, as the store took it (held where a drag is held).
    restore();
    selectAll();
}

void TypedLengthField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        restore();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TypedLengthField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Selecting is deferred to the event loop, so it runs after the focus change has been handled.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TypedLengthField::focusOutEvent(QFocusEvent* event) {
    restore();
    QLineEdit::focusOutEvent(event);
}

HandleFields::HandleFields(OnMove onMove, QWidget* parent)
    : QWidget(parent), onMove_(std::move(onMove)) {
    setClasses(this, "vp-fields");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
}

void HandleFields::setHandles(const std::vector<Handle>& handles,
                              const std::vector<std::string>& mixedX,
                              const std::vector<std::string>& mixedY) {
    std::vector<std::string> keys;
    for (const Handle& h : handles)
        keys.push_back(h.key);
    // Keys are compared in order, so a reordered list also rebuilds. When the keys match, the
    // existing widgets stay, along with any focus and typing in them.
    if (keys != keys_) {
        for (auto& [key, row] : rows_)
            delete row.row;
        rows_.clear();
        keys_ = keys;
        for (const Handle& h : handles) {
            const QString label = QString::fromStdString(h.label);
            auto* row = new QWidget(this);
            setClasses(row, "vp-row");
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            auto* caption = themedLabel(label, {Face::Mono, 11}, Token::Ink2, row, "vp-label");
            // Wide enough for a three-letter caption plus 6 px, so that the x and y fields of all
            // rows line up.
            caption->setMinimumWidth(QFontMetrics(caption->font()).horizontalAdvance("VPV") + 6);
            line->addWidget(caption);
            const std::string key = h.key;
            // Runs immediately, so taking row, line and label by reference is sound. The callback
            // keeps key and horizontal by value.
            const auto makeField = [&](bool horizontal) {
                //: %1 names the vanishing point as its handle on the page does ("VPL").
                const QString name = horizontal
                                         ? tr("Vanishing point %1, from the left edge").arg(label)
                                         : tr("Vanishing point %1, from the top edge").arg(label);
                auto* field = new TypedLengthField(
                    name, [this, key, horizontal](double mm) { onMove_(key, horizontal, mm); },
                    row);
                line->addWidget(
                    themedLabel(horizontal ? tr("x") : tr("y"), {Face::Mono, 11}, Token::Ink3, row),
                    0);
                line->addWidget(field, 1);
                return field;
            };
            // x is built before y, so each row reads caption, x, field, y, field.
            Row r{row, nullptr, nullptr};
            r.x = makeField(true);
            r.y = makeField(false);
            layout()->addWidget(row);
            rows_.emplace(key, r);
        }
    }
    for (const Handle& h : handles) {
        // After a rebuild, rows_ holds every key in keys_, so at() finds each handle.
        const Row& r = rows_.at(h.key);
        if (listed(mixedX, h.key))
            r.x->showMixed();
        else
            r.x->showValue(h.x);
        if (listed(mixedY, h.key))
            r.y->showMixed();
        else
            r.y->showValue(h.y);
    }
}

TypedLengthField* HandleFields::field(const std::string& key, bool horizontal) const {
    const auto it = rows_.find(key);
    if (it == rows_.end()) return nullptr;
    return horizontal ? it->second.x : it->second.y;
}

// Listed in the handles' order, with x before y for each handle.
std::vector<QWidget*> HandleFields::fields() const {
    std::vector<QWidget*> out;
    for (const std::string& key : keys_) {
        out.push_back(rows_.at(key).x);
        out.push_back(rows_.at(key).y);
    }
    return out;
}

}  // namespace velmo::ui
