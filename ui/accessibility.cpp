/*
 * Gives the editor's own widgets an accessible role, a selection state and a press action, all
 * stored as dynamic properties on the widget, and tracks whether the pointer or the keyboard was
 * used last. The setters below write the properties. A factory registered with QAccessible builds
 * a RoleAccessible for any widget that carries the role property, and that interface reads the
 * properties again on each query, so later changes show without rebuilding it. One InputModality
 * filter on the application records the last kind of input, and focusVisible reads it. The first
 * call to modality must come after the application object exists, or the filter is made but never
 * installed.
 */
#include "ui/accessibility.hpp"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace velmo::ui {

namespace {

// Property names shared by the setters and RoleAccessible: the role is stored as an int, selection
// and pressability as bools.
constexpr const char* kRole = "velmoAccessibleRole";
constexpr const char* kSelected = "velmoAccessibleSelected";
constexpr const char* kPressable = "velmoAccessiblePressable";

class RoleAccessible : public QAccessibleWidget {
  public:
    // The base gets the role stored at creation, but role() reads the property again, so a later
    // setAccessibleRole takes effect on this same interface.
    explicit RoleAccessible(QWidget* w)
        : QAccessibleWidget(w, static_cast<QAccessible::Role>(w->property(kRole).toInt())) {}
    QAccessible::Role role() const override {
        return static_cast<QAccessible::Role>(widget()->property(kRole).toInt());
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant selected = widget()->property(kSelected);
        // Without the selected property the state is the base's own; once setAccessibleSelected
        // has run, the widget reports itself selectable, and selected as the stored bool says.
        if (selected.isValid()) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Prepended, so the press action comes before any of the base's own actions.
        if (widget()->property(kPressable).toBool()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && widget()->property(kPressable).toBool()) {
            // A button is clicked directly; any other widget is sent a synchronous Space key
            // press, with no matching release.
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) return button->click();
            // The widget's own key handling does what a press does.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
            QCoreApplication::sendEvent(widget(), &press);
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// QAccessible calls this for objects that have no interface yet; returning null for widgets
// without the role property leaves them to Qt's usual interfaces.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kRole).isValid()) return new RoleAccessible(widget);
    return nullptr;
}

// Which input came last: the pointer or the keyboard.
class InputModality : public QObject {
  public:
    // True after a mouse press, double click or touch begin; false after a key press. It starts
    // false, so focus marks show until the pointer is first used.
    bool pointer = false;

  protected:
    // Sees every event that passes through the application and always returns false, so no event
    // is held back from its widget.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                set(false);
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
                set(true);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void set(bool byPointer) {
        // Repaints only when the modality flips, not on every key or click.
        if (byPointer == pointer) return;
        pointer = byPointer;
        // The focused widget's mark comes or goes (some are drawn by the parent).
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->update();
            if (focus->parentWidget()) focus->parentWidget()->update();
        }
    }
};

InputModality* modality() {
    // Made on the first call and kept for the process, parented to the application so that it is
    // deleted with it.
    static InputModality* const watcher = [] {
        auto* w = new InputModality;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            w->setParent(app);
            app->installEventFilter(w);
        }
        return w;
    }();
    return watcher;
}

}  // namespace

void installAccessibility() {
    // The static makes the factory registration happen once, however often this runs.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    modality();
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    const QVariant before = widget->property(kRole);
    widget->setProperty(kRole, static_cast<int>(role));
    // A widget that already had a role already has a RoleAccessible, which reads the property
    // live, so only a notification is needed, and none when the role is unchanged.
    if (before.isValid()) {
        if (before.toInt() == static_cast<int>(role)) return;
        // Our interface reads the role as it is now.
        QAccessibleEvent changed(widget, QAccessible::ObjectAttributeChanged);
        QAccessible::updateAccessibility(&changed);
        return;
    }
    // An interface made before the role was given (a widget's text set in its constructor
    // announces it) is another class's: it goes, and the next asking makes ours.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        if (!dynamic_cast<RoleAccessible*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setAccessibleSelected(QWidget* widget, bool selected) {
    const QVariant before = widget->property(kSelected);
    widget->setProperty(kSelected, selected);
    // The first call always announces, even when it sets false; later calls announce only a
    // change. The state mask marks only the selected bit as changed.
    if (before.isValid() && before.toBool() == selected) return;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setAccessiblePressable(QWidget* widget, bool pressable) {
    // No notification is sent: actionNames and doAction read the property each time they are
    // asked.
    widget->setProperty(kPressable, pressable);
}

bool focusVisible(const QWidget* widget) {
    // A null widget gives false. Calling modality here makes the watcher even if
    // installAccessibility has not run.
    return widget && widget->hasFocus() && !modality()->pointer;
}

}  // namespace velmo::ui
