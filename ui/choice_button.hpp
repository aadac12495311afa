#pragma once
// A button that shows a choice it is given (a switch that is on, the marked one of several
// options) and reports clicks without changing that state itself: its owner writes the
// choice to the store, and the store's change marks it.

#include <QAbstractButton>

class QPainter;

namespace velmo::ui {

// A press-anywhere button that answers to Enter as well as to space, and repaints as the
// pointer comes and goes.
class PlainButton : public QAbstractButton {
    Q_OBJECT
  public:
    using QAbstractButton::QAbstractButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class ChoiceButton : public PlainButton {
    Q_OBJECT
  public:
    // A switch reads as a toggle button, pressed while on; an option as a radio button,
    // checked while marked.
    enum class Role { Switch, Option };

    explicit ChoiceButton(Role role, QWidget* parent = nullptr);

    Role role() const { return role_; }
    // Shows the choice as made or not: the class "on" and the state assistive technology
    // reads.
    void setOn(bool on);
    bool isOn() const { return isChecked(); }
    // Shows that the pages it stands for differ: neither on nor off, the class "mixed" and
    // the partly checked state, until a choice is shown again with setOn.
    void setMixed(bool mixed);
    bool isMixed() const { return mixed_; }

  protected:
    void nextCheckState() override {}
    // The focus ring, for subclasses to call at the end of their painting.
    void paintFocusRing(QPainter& painter, const QRectF& box, double radius) const;

  private:
    Role role_;
    bool mixed_ = false;
};

}  // namespace velmo::ui
