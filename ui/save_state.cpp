/*
 * Keeps, per source, the reason its latest work was not kept, and shows a fixed-size mark while
 * any reason is held. setState adds, replaces or drops a source's reason and calls refresh only
 * when something changed. refresh rebuilds the tooltip and accessible description from details(),
 * shows or hides the widget, and raises an accessibility alert when the mark goes from hidden to
 * shown. details() and notKeptAtQuit both turn reasons into sentences through withPeriod. The mark
 * paints a rounded outline, a dot and the label, plus a second ring only when focus came by Tab or
 * Backtab.
 */
#include "ui/save_state.hpp"

#include "ui/accessibility.hpp"
#include "ui/theme.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPainter>

namespace velmo::ui {

namespace {

// The mark's words.
QString label() {
    return QCoreApplication::translate("velmo::ui::SaveStateIndicator", "Not saved");
}
// Layout of the mark in pixels. sizeHint adds twice kPadX, the dot and the gap to the label's
// width, and paintEvent places the dot and the text with the same values, so the two stay in step.
constexpr int kPadX = 10, kDot = 7, kGap = 7, kHeight = 26;

// Declared ahead because sentence uses it before its definition below.
QString withPeriod(const std::string& reason);

QString sentence(SaveStateIndicator::Source source, const std::string& reason) {
    const QString why = withPeriod(reason);
    switch (source) {
        case SaveStateIndicator::Source::Project:
            return QCoreApplication::translate(
                       "velmo::ui::SaveStateIndicator",
                       "Your work is not being kept: %1 It is tried again until it is.")
                .arg(why);
        case SaveStateIndicator::Source::Styles:
            return QCoreApplication::translate(
                       "velmo::ui::SaveStateIndicator",
                       "Saved styles are not kept: %1 They are tried again until they are.")
                .arg(why);
    }
    // Reached only for a Source value outside the two cases; it falls back to the bare reason.
    return why;
}

QString withPeriod(const std::string& reason) {
    QString why = QString::fromStdString(reason);
    // Adds a full stop unless one is there: "disk full" becomes "disk full." and "disk full."
    // stays as it is.
    return why.endsWith('.') ? why : why + '.';
}

}  // namespace

// The project line comes before the styles line; with both unkept the two sentences are joined by
// a newline.
QString notKeptAtQuit(const KeepState& project, const KeepState& styles) {
    QStringList lines;
    if (!project.kept)
        lines << "The latest changes to the project were not kept: " + withPeriod(project.reason);
    if (!styles.kept) lines << "Saved styles were not kept: " + withPeriod(styles.reason);
    return lines.join('\n');
}

SaveStateIndicator::SaveStateIndicator(QWidget* parent) : QWidget(parent) {
    setClasses(this, "save-state");
    setFont(makeFont({Face::Mono, 11, 500, 0.08, true}));
    // Reached by Tab only, not by a click, so keyboard users can land on the mark and hear its
    // description.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleRole(this, QAccessible::StatusBar);
    setAccessibleName(label());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Hidden until setState records a source that is not kept; the appears test in refresh relies
    // on starting hidden.
    hide();
}

void SaveStateIndicator::setState(Source source, const KeepState& state) {
    // Returns early when nothing changes (a kept source that was already absent, or the same
    // reason again), so a repeated failure neither repaints nor re-announces.
    const auto it = unkept_.find(source);
    if (state.kept) {
        if (it == unkept_.end()) return;
        unkept_.erase(it);
    } else {
        if (it != unkept_.end() && it->second == state.reason) return;
        unkept_[source] = state.reason;
    }
    refresh();
}

QString SaveStateIndicator::details() const {
    QStringList lines;
    for (const auto& [source, reason] : unkept_)
        lines << sentence(source, reason);
    return lines.join('\n');
}

void SaveStateIndicator::refresh() {
    // Read before setVisible changes isHidden, so it is true only on the hidden-to-shown step. The
    // alert fires once per appearance, not for each new reason.
    const bool appears = warning() && isHidden();
    setToolTip(details());
    setAccessibleDescription(details());
    setVisible(warning());
    update();
    // Screen readers announce the mark when it appears; its description says why.
    if (appears) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

QSize SaveStateIndicator::sizeHint() const {
    const QFontMetrics fm(font());
    return {2 * kPadX + kDot + kGap + fm.horizontalAdvance(label()), kHeight};
}

void SaveStateIndicator::focusInEvent(QFocusEvent* event) {
    // Only Tab and Backtab count as keyboard focus; paintEvent draws the focus ring just for them.
    keyboardFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void SaveStateIndicator::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QWidget::focusOutEvent(event);
    update();
}

void SaveStateIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = color(Token::Accent);
    // Inset by half a pixel so the 1-pixel antialiased pen falls on whole pixels instead of being
    // cut at the widget's edge. A radius of half the height makes the ends fully round.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    p.setPen(QPen(accent, 1));
    p.setBrush(color(Token::Panel));
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus() && keyboardFocus_) {
        p.setPen(QPen(color(Token::Accent2), 2));
        p.setBrush(Qt::NoBrush);
        // The focus ring sits 1.5 px inside the outline, with its radii shrunk by the same amount
        // so it follows the curve.
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // The dot is centred vertically: with kHeight 26 and kDot 7, its top is at 9.5.
    p.drawEllipse(QRectF(kPadX, (height() - kDot) / 2.0, kDot, kDot));
    p.setPen(accent);
    p.setFont(font());
    p.drawText(QRectF(kPadX + kDot + kGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               label());
}

}  // namespace velmo::ui
