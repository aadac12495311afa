#pragma once
// The vanishing points' positions as typed fields: millimetres from the page's top-left
// corner, as the handles on the canvas and the pages' own sizes have them.

#include "engine/template.hpp"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo::ui {

// A number of millimetres typed in: "32.5", "32,5 mm"; nothing for text that is no finite
// number.
std::optional<double> typedMillimetres(const QString& text);
// How a position reads: to the tenth of a millimetre, with the unit ("32.5 mm").
QString millimetreReadout(double mm);

// A field that shows a value until something is typed: Enter gives the typed value, Escape
// or leaving the field shows the value again, text that is no number is refused.
class TypedLengthField : public QLineEdit {
    Q_OBJECT
  public:
    TypedLengthField(const QString& name, std::function<void(double)> apply,
                     QWidget* parent = nullptr);
    // Shows the value; what is being typed stays until it is applied or given up.
    void showValue(double mm);
    // Shows that the selected pages differ here, until a value is set.
    void showMixed();
    // What it reads as: its text, or "Mixed".
    QString readout() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void applyTyped();
    void restore();
    std::function<void(double)> apply_;
    QString shown_;
};

class HandleFields : public QWidget {
    Q_OBJECT
  public:
    // Told which handle moves, along which axis (true: horizontal), to where.
    using OnMove = std::function<void(const std::string& key, bool horizontal, double mm)>;
    explicit HandleFields(OnMove onMove, QWidget* parent = nullptr);

    // The page's handles; `mixedX` and `mixedY` name the handles whose position differs
    // among the selected pages.
    void setHandles(const std::vector<Handle>& handles, const std::vector<std::string>& mixedX,
                    const std::vector<std::string>& mixedY);

    // The fields of a handle, for tests and the tab order; nothing for a key not shown.
    TypedLengthField* field(const std::string& key, bool horizontal) const;
    std::vector<QWidget*> fields() const;

  private:
    struct Row {
        QWidget* row;
        TypedLengthField* x;
        TypedLengthField* y;
    };
    OnMove onMove_;
    std::vector<std::string> keys_;  // in the page's order
    std::map<std::string, Row> rows_;
};

}  // namespace velmo::ui
