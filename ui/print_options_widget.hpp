#pragma once
// The printing choices as a form, shared by Print… and Export PDF…: which pages, how they lie
// on sheets, the sheet, folding and binding, marks, paper colour, faint lines and the
// printer's scale correction. It starts with the choices of the plain export.

#include "render/imposition.hpp"

#include <QWidget>

#include <cstddef>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace velmo::ui {

class PageChoice;

class PrintOptionsWidget : public QWidget {
    Q_OBJECT
  public:
    // For a project of `pageCount` pages, the selected one at `selected` (0-based) if any.
    PrintOptionsWidget(std::size_t pageCount, std::optional<std::size_t> selected,
                       QWidget* parent = nullptr);

    // The choices made; nothing, with the reason in words, when they cannot be read (a page
    // range that names no pages of the project).
    std::optional<PrintOptions> options(QString* error = nullptr) const;

    // The correction kept for the printer, offered and chosen; nothing: none is kept, and the
    // field starts at 100 %.
    void offerCorrection(std::optional<double> percent);

  Q_SIGNALS:
    void changed();

  private:
    void follow();

    PageChoice* pages_ = nullptr;
    QComboBox* layout_ = nullptr;
    QComboBox* sheet_ = nullptr;
    QComboBox* duplex_ = nullptr;
    QSpinBox* signature_ = nullptr;
    QDoubleSpinBox* creep_ = nullptr;
    QDoubleSpinBox* gutter_ = nullptr;
    QCheckBox* cropMarks_ = nullptr;
    QCheckBox* paperColour_ = nullptr;
    QCheckBox* faintLines_ = nullptr;
    QCheckBox* correct_ = nullptr;
    QDoubleSpinBox* correction_ = nullptr;
};

}  // namespace velmo::ui
