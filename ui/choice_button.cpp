/*
 * Gives ChoiceButton an accessibility interface that reads it as a toggle button or a radio
 * button, with checked, mixed and pressed states, and registers that interface once, from the
 * first button built. setOn and setMixed are the only shown writers of that state. Each one sets a
 * style class, tells assistive technology which state bit changed and repaints. nextCheckState is
 * empty, so a click reports itself without changing what is shown. PlainButton makes Enter click
 * at once and leaves every other key to the base class.
 */
#include "ui/choice_button.hpp"

#include "ui/accessibility.hpp"
#include "ui/theme.hpp"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace velmo::ui {

namespace {

class ChoiceAccessible : public QAccessibleWidget {
  public:
    // The accessible role is read once, here; ChoiceButton has no setter for its role.
    explicit ChoiceAccessible(ChoiceButton* button)
        : QAccessibleWidget(button, button->role() == ChoiceButton::Role::Switch
                                        ? QAccessible::Button
                                        : QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isOn();
        s.checkStateMixed = button()->isMixed();
        // A switch also reports pressed while on, which matches the pressed bit that setOn
        // announces for switches.
        if (button()->role() == ChoiceButton::Role::Switch) s.pressed = button()->isOn();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        // The button's text becomes the name only when no accessible name has been set.
        if (t == QAccessible::Name && s.isEmpty()) s = button()->text();
        return s;
    }
    QStringList actionNames() const override {
        // A switch offers a toggle action as well as press, and both end in the same click.
        return button()->role() == ChoiceButton::Role::Switch
                   ? QStringList{pressAction(), toggleAction()}
                   : QStringList{pressAction()};
    }
    void doAction(const QString& name) override {
        // Unknown action names do nothing. click() emits clicked but leaves the checked state
        // alone, because nextCheckState is empty.
        if (actionNames().contains(name)) button()->click();
    }

  private:
    // widget() is the ChoiceButton passed to the constructor, and only choiceFactory builds this
    // class.
    ChoiceButton* button() const { return static_cast<ChoiceButton*>(widget()); }
};

QAccessibleInterface* choiceFactory(const QString&, QObject* object) {
    // Returning nullptr for any other object lets Qt's other factories and default interfaces
    // handle it.
    if (auto* b = qobject_cast<ChoiceButton*>(object)) return new ChoiceAccessible(b);
    return nullptr;
}

}  // namespace

ChoiceButton::ChoiceButton(Role role, QWidget* parent) : PlainButton(parent), role_(role) {
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many buttons are built.
    static const bool installed = [] {
        QAccessible::installFactory(choiceFactory);
        return true;
    }();
    (void)installed;
    // The button must be checkable for isChecked to hold the choice, which only setOn changes.
    setCheckable(true);
    // Reached by Tab; a click does not take the keyboard from where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ChoiceButton::setMixed(bool mixed) {
    // The button is turned off before mixed_ becomes true, so the setMixed(false) that setOn makes
    // cannot undo the new mixed state.
    if (mixed) setOn(false);
    // Repeating the current value sends no event and causes no repaint.
    if (mixed == mixed_) return;
    mixed_ = mixed;
    setClass(this, "mixed", mixed);
    // The event carries only the bit that changed.
    QAccessible::State changed;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void ChoiceButton::setOn(bool on) {
    // Showing a definite choice always ends the mixed look.
    setMixed(false);
    // An unchanged value returns here and sends no accessibility event.
    if (on == isChecked()) return;
    setChecked(on);
    setClass(this, "on", on);
    QAccessible::State changed;
    changed.checked = true;
    // For a switch the pressed bit changes together with checked, as state() reports it.
    if (role_ == Role::Switch) changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void PlainButton::keyPressEvent(QKeyEvent* event) {
    // Space clicks on release, as every button does; Enter clicks at once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    // Space and all other keys keep the base behaviour.
    QAbstractButton::keyPressEvent(event);
}

void PlainButton::enterEvent(QEnterEvent* event) {
    update();
    QAbstractButton::enterEvent(event);
}

void PlainButton::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}

void ChoiceButton::paintFocusRing(QPainter& painter, const QRectF& box, double radius) const {
    // Nothing is drawn unless focusVisible reports true for this button.
    if (focusVisible(this)) ui::paintFocusRing(painter, box, radius);
}

}  // namespace velmo::ui
