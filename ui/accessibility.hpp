#pragma once
// Roles and states for assistive technology on the editor's own widgets, which Qt cannot
// infer: a page card is a list option that is selected or not, a dialog is a dialog.

#include <QAccessible>

class QWidget;

namespace velmo::ui {

// Registers the editor's accessibility factory; call once after the application exists.
void installAccessibility();

// The role the widget reports (its name and description are the usual accessible ones).
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// For list options and the like: selectable, and whether selected; announced on change.
void setAccessibleSelected(QWidget* widget, bool selected);
// Whether the widget answers to a press (Enter or space), so that it reports a press action.
void setAccessiblePressable(QWidget* widget, bool pressable);

}  // namespace velmo::ui
