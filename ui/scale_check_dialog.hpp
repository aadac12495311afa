#pragma once
// File ▸ Print Scale Check…: prints the check sheet or saves it as a PDF, then takes what its
// 100 mm line measured on paper and keeps the correction for the printer it came from.

#include "render/imposition.hpp"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace velmo::ui {

class LengthField;

class ScaleCheckDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ScaleCheckDialog(QWidget* parent = nullptr);

    // The sheet the check goes on.
    SheetSize sheet() const;
    // Where the check went: a printer's name, or "" for a PDF; the correction is kept for it.
    void setPrinter(const std::string& printer);
    const std::string& printer() const { return printer_; }
    // The correction the measurement gives; nothing while it gives none.
    std::optional<double> correction() const;

    QDoubleSpinBox* measuredField() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* keepButton() const { return keep_; }
    QString correctionText() const;

  Q_SIGNALS:
    void printRequested();
    void saveRequested();
    void keepRequested(const std::string& printer, double percent);

  private:
    void follow();

    std::string printer_;
    QComboBox* sheet_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* where_ = nullptr;
    LengthField* measured_ = nullptr;
    QLabel* correction_ = nullptr;
    QPushButton* keep_ = nullptr;
};

}  // namespace velmo::ui
