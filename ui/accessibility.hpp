#pragma once
// Roles and states for assistive technology on the editor's own widgets, which Qt cannot
// infer: a page card is a list option that is selected or not, a dialog is a dialog. And
// when a focused widget shows its focus mark: when the keyboard, not the pointer, was used
// last.

#include <QAccessible>
#include <QString>

class QWidget;

namespace velmo::ui {

// Registers the editor's accessibility factory; call once after the application exists.
void installAccessibility();

// The role the widget reports (its name and description are the usual accessible ones).
// It may change while the widget lives (a toast is a notification, or an alert).
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// For list options and the like: selectable, and whether selected; announced on change.
void setAccessibleSelected(QWidget* widget, bool selected);
// Whether the widget answers to a press (Enter or space), so that it reports a press action.
void setAccessiblePressable(QWidget* widget, bool pressable);

// Whether `widget` has the focus and should show it: a press of the pointer hides focus
// marks until the next key press, as the focus a click gives needs no showing.
bool focusVisible(const QWidget* widget);

// A field and the name assistive technology reads for it, with what it does on hover.
template <typename W>
W* named(W* w, const QString& name, const QString& tip = {}) {
    w->setAccessibleName(name);
    if (!tip.isEmpty()) w->setToolTip(tip);
    return w;
}

}  // namespace velmo::ui
