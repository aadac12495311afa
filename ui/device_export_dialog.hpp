#pragma once
// File ▸ Export for Device…: a tablet's screen (a profile of the table, or pixels and density
// typed in), the pages, a folder of PNG files or one PDF, and one page previewed at the
// screen's own pixels, one image pixel to one screen pixel.

#include "project/page.hpp"

#include <QDialog>

#include <cstddef>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace velmo::ui {

class PageChoice;

class DeviceExportDialog : public QDialog {
    Q_OBJECT
  public:
    DeviceExportDialog(std::vector<Page> pages, std::optional<std::size_t> selected,
                       QWidget* parent = nullptr);

    // The screen chosen; nothing for a typed-in screen out of bounds.
    std::optional<DeviceScreen> screen() const;
    // The pages chosen (positions in the project); nothing, with the reason, for a bad range.
    std::optional<std::vector<std::size_t>> pages(QString* error = nullptr) const;
    bool toPdf() const;
    // The folder typed or chosen.
    QString folder() const;
    void setFolder(const QString& folder);

    // The preview: the first chosen page at the screen's pixels.
    const QImage& preview() const { return preview_; }
    QString refusal() const;
    QPushButton* acceptButton() const { return accept_; }

  private:
    void follow();

    std::vector<Page> pages_;
    QComboBox* profile_ = nullptr;
    QWidget* custom_ = nullptr;
    QSpinBox* widthPx_ = nullptr;
    QSpinBox* heightPx_ = nullptr;
    QDoubleSpinBox* ppi_ = nullptr;
    PageChoice* pageChoice_ = nullptr;
    QRadioButton* pngs_ = nullptr;
    QRadioButton* pdf_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* chooseFolder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* refusal_ = nullptr;
    QPushButton* accept_ = nullptr;
    QImage preview_;
    QString previewKey_;
};

}  // namespace velmo::ui
