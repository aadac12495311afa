#pragma once
// A number field for lengths and the like that takes what is typed beyond its bounds at the
// nearest bound (instead of refusing the key), applies it on Enter or on leaving the field,
// and puts back the value it was last given on Escape.

#include <QDoubleSpinBox>

#include <optional>

namespace velmo::ui {

class LengthField : public QDoubleSpinBox {
  public:
    // `name` is what assistive technology reads; `unit` follows the number (" mm").
    LengthField(const QString& name, double min, double max, const QString& unit,
                QWidget* parent = nullptr);

    // The value from the model, shown without telling anyone; Escape comes back to it.
    void showValue(double value);

  protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::optional<double> number(QString text) const;
    double shown_ = 0;
};

}  // namespace velmo::ui
