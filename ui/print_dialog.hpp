#pragma once
// The dialog before a print or a PDF export: the printing choices beside a preview of the
// sheets as they come out, the scale pages print at, and why the choices cannot be printed
// when they cannot (a page range of no pages, a booklet of pages of different sizes).

#include "project/page.hpp"
#include "render/imposition.hpp"

#include <QDialog>
#include <QImage>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace velmo::ui {

class PrintOptionsWidget;

// One printed sheet, drawn as it will come out, fitted into the widget.
class SheetView : public QWidget {
    Q_OBJECT
  public:
    explicit SheetView(QWidget* parent = nullptr);
    // The sheet, its pages taken from `project` as `options` prints them; none: an empty view.
    void setSheet(const std::vector<Page>* project, const PrintOptions* options,
                  const Sheet* sheet);
    // What is drawn now (for tests and for looking at).
    const QImage& image() const { return image_; }
    QSize sizeHint() const override { return {360, 440}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    const std::vector<Page>* project_ = nullptr;
    std::optional<PrintOptions> options_;
    std::optional<Sheet> sheet_;
    QImage image_;
    QRect box_;  // where the sheet lies in the widget
};

class PrintDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Purpose { Print, Export };

    // For the project's pages, the selected one at `selected`; a copy of the pages is kept.
    PrintDialog(Purpose purpose, std::vector<Page> pages, std::optional<std::size_t> selected,
                QWidget* parent = nullptr);

    PrintOptionsWidget& optionsWidget() const { return *options_; }
    // The choices as they stand; nothing when they cannot be printed.
    std::optional<PrintOptions> chosen() const;
    // The sheets the choices make, and the one shown (0-based).
    std::size_t sheetCount() const { return imposition_.sheets.size(); }
    std::size_t shownSheet() const { return shown_; }
    // In words: the sheet shown, the scale, why nothing can be printed.
    QString sheetText() const;
    QString scaleText() const;
    QString refusal() const;
    SheetView& sheetView() const { return *view_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }

  private:
    void follow();
    void showSheet(std::size_t index);

    std::vector<Page> pages_;
    PrintOptionsWidget* options_ = nullptr;
    std::optional<PrintOptions> chosen_;
    Imposition imposition_;
    std::size_t shown_ = 0;
    SheetView* view_ = nullptr;
    QLabel* sheetLabel_ = nullptr;
    QLabel* scaleLabel_ = nullptr;
    QLabel* refusalLabel_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* accept_ = nullptr;
};

}  // namespace velmo::ui
