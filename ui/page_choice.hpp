#pragma once
// Which pages a print or an export takes: all, those typed by number, or the selected one.

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QLineEdit;
class QRadioButton;

namespace velmo::ui {

class PageChoice : public QWidget {
    Q_OBJECT
  public:
    // For a project of `pageCount` pages, the selected one at `selected` (0-based) if any.
    PageChoice(std::size_t pageCount, std::optional<std::size_t> selected,
               QWidget* parent = nullptr);

    // The chosen pages, 0-based in the order typed, or nothing for all of them; false, with
    // the reason in words, when the typed numbers name no pages of the project.
    bool read(std::optional<std::vector<std::size_t>>& pages, QString* error = nullptr) const;

    QLineEdit* rangeField() const { return range_; }

  Q_SIGNALS:
    void changed();

  private:
    std::size_t pageCount_;
    std::optional<std::size_t> selected_;
    QRadioButton* allPages_ = nullptr;
    QRadioButton* rangePages_ = nullptr;
    QRadioButton* selectedPage_ = nullptr;
    QLineEdit* range_ = nullptr;
};

}  // namespace velmo::ui
