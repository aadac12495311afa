#pragma once
// ToggleControl: a caption and a pill switch whose knob slides right while it is on.

#include "ui/choice_button.hpp"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace velmo::ui {

class ToggleSwitch : public ChoiceButton {
    Q_OBJECT
  public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    // Shows on or off, sliding the knob there unless `animate` is false.
    void showOn(bool on, bool animate);
    // Neither: the knob stands in the middle of a half-filled pill.
    void showMixed();
    QWidget* knob() const { return knob_; }
    QSize sizeHint() const override { return {32, 18}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void place(double t);

    QWidget* knob_;
    QVariantAnimation* slide_;
    double t_ = 0;  // 0 off, 1 on; eased in between
};

class ToggleControl : public QWidget {
    Q_OBJECT
  public:
    // `onchange` is given 0 when the switch was on, 1 when it was off.
    ToggleControl(const QString& label, std::function<void(int)> onchange,
                  QWidget* parent = nullptr);
    void setValue(bool on);
    // The selected pages differ here; a click sets it on for all of them.
    void setMixed();
    ToggleSwitch* toggle() const { return switch_; }

  private:
    ToggleSwitch* switch_;
    bool shown_ = false;  // whether a value was shown yet: the first one does not slide
};

}  // namespace velmo::ui
