#include "ui/accessibility.hpp"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace velmo::ui {

namespace {

constexpr const char* kRole = "velmoAccessibleRole";
constexpr const char* kSelected = "velmoAccessibleSelected";
constexpr const char* kPressable = "velmoAccessiblePressable";

class RoleAccessible : public QAccessibleWidget {
  public:
    explicit RoleAccessible(QWidget* w)
        : QAccessibleWidget(w, static_cast<QAccessible::Role>(w->property(kRole).toInt())) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant selected = widget()->property(kSelected);
        if (selected.isValid()) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->property(kPressable).toBool()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && widget()->property(kPressable).toBool()) {
            // The widget's own key handling does what a press does.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
            QCoreApplication::sendEvent(widget(), &press);
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kRole).isValid()) return new RoleAccessible(widget);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    widget->setProperty(kRole, static_cast<int>(role));
}

void setAccessibleSelected(QWidget* widget, bool selected) {
    const QVariant before = widget->property(kSelected);
    widget->setProperty(kSelected, selected);
    if (before.isValid() && before.toBool() == selected) return;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setAccessiblePressable(QWidget* widget, bool pressable) {
    widget->setProperty(kPressable, pressable);
}

}  // namespace velmo::ui
