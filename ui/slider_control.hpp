#pragma once
// SliderControl: a caption, the value as it reads, and a range input beneath that reports
// every movement.

#include "ui/editor_document.hpp"

#include <QAbstractSlider>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace velmo::ui {

// The values a range input yields: min + k·step for k = 0 … positions(), never past max,
// each written as the shortest decimal at the precision of min and step (steps of 0.05
// give 0.15, never 0.15000000000000002).
class SliderGrid {
  public:
    // A step that is not a positive number counts as 1.
    SliderGrid(double min, double max, double step);

    int positions() const { return last_; }
    double valueAt(int k) const;
    // The position whose value is closest to `value`, within the range.
    int nearest(double value) const;

    double min() const { return min_; }
    double max() const { return max_; }
    double step() const { return step_; }

  private:
    double min_, max_, step_;
    int last_ = 0;
    int decimals_ = 0;
};

// A value typed into a read-out, in the slider's unit ("35" or "35%" for "%", "0.25 mm"),
// kept within the grid's range and put on its nearest step; nothing for text that is no
// number.
std::optional<double> typedSliderValue(const QString& text, const SliderGrid& grid,
                                       const std::string& unit);

// How a value reads: "35%" for a fraction with the unit "%", otherwise the shortest
// decimal and the unit after a space ("0.5 mm", "5 °", "5"). Empty for no number.
QString sliderReadout(double value, const std::string& unit);

// The range input itself: a thin track and a round thumb; a press jumps to the pointer and
// drags; arrows, Page Up/Down, Home and End move it when focused. It lets the wheel scroll
// the panel.
class RangeInput : public QAbstractSlider {
    Q_OBJECT
  public:
    RangeInput(const SliderGrid& grid, QWidget* parent = nullptr);

    // Whether a continuous input is under way: the thumb dragged, or a key held down (from
    // its first press to its release, through the repeats). It ends early on Escape, when
    // the input loses the focus or is hidden.
    bool held() const { return held_; }

    const SliderGrid& grid() const { return grid_; }
    // What assistive technology reads as the value.
    void setReadout(const QString& text);
    QString readout() const { return readout_; }
    double gridValue() const { return grid_.valueAt(value()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    // A continuous input began or ended.
    void holdChanged(bool held);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    double thumbCentre(int position) const;
    int positionAt(double x) const;
    void updateHold();
    void letGo();  // ends a drag and a held key

    SliderGrid grid_;
    QString readout_;
    double grab_ = 0;  // pointer's distance from the thumb's centre while dragging
    bool keyHeld_ = false;
    bool held_ = false;
};

class SliderControl : public QWidget {
    Q_OBJECT
  public:
    using StartGesture = std::function<EditorDocument::Gesture()>;

    SliderControl(const QString& label, const SliderGrid& grid, const std::string& unit,
                  std::function<void(double)> onchange, QWidget* parent = nullptr);
    ~SliderControl() override;

    // The changes of one drag or held key are one gesture: it is asked for when the input
    // begins and ended when the input ends or the control goes.
    void setGesture(StartGesture start);

    // Shows the value: the read-out as it is, the thumb at the nearest position. Reports
    // nothing.
    void setValue(double value);
    // Shows that the selected pages differ here: the read-out says so until a value is set.
    void setMixed();
    QString readout() const;
    RangeInput* input() const { return input_; }
    // The read-out, which also takes a typed value: Enter applies it, Escape or leaving the
    // field shows the page's value again.
    QLineEdit* field() const { return readout_; }

    // Disables the control, saying why under it, in its tooltip and to assistive
    // technology; an empty reason enables it again.
    void setDisabledReason(const QString& reason);
    QString disabledReason() const { return reason_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::string unit_;
    std::function<void(double)> onchange_;
    StartGesture startGesture_;
    std::optional<EditorDocument::Gesture> gesture_;
    double shown_ = 0;  // the value last shown from the page
    void applyTyped();
    void restoreReadout();
    QLineEdit* readout_ = nullptr;
    QString shownText_;  // what the read-out shows of the page
    RangeInput* input_ = nullptr;
    QLabel* note_ = nullptr;  // the reason, while disabled
    QString reason_;
    bool showing_ = false;
};

}  // namespace velmo::ui
