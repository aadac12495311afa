#pragma once
// The page list: one card per page, in project order, that selects on click and reorders
// by drag and drop.

#include "ui/editor_document.hpp"

#include <QScrollArea>
#include <QTimer>

#include <vector>

namespace velmo::ui {

class PageCard;
class ThumbnailCache;

class PageList : public QScrollArea {
    Q_OBJECT
  public:
    PageList(EditorDocument& document, ThumbnailCache& thumbnails, QWidget* parent = nullptr);
    ~PageList() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void changed(const StoreChange& change);
    void rebuild();
    void layoutCards();
    void placeCards();

    // The card of the page at `idx`, made when it is missing. Cards in view are made at
    // once, the others a few at a time while the editor is idle: a long project shows
    // without waiting for hundreds of them.
    PageCard* card(int idx);
    void makeCardsInView();
    void makeSomeCards();
    QRect cardGeometry(int idx) const;
    std::pair<int, int> rangeInView() const;  // first and last index, empty when first > last

    // Marks the cards of the selected page; the index of the first of them, or -1.
    int markSelection();
    bool isSelected(int idx) const;
    void refreshThumbnails();
    bool hasFocusedCard() const;
    PageCard* cardAt(QPoint globalPos);

    // A drag of a card: its source and the card it last passed over, as indices.
    void dragStarted(PageCard* card);
    void dragMoved(QPoint globalPos);
    void dragReleased(QPoint globalPos);
    void endDrag();
    void setDragOver(int idx);
    void autoScroll();

    EditorDocument& document_;
    const ProjectStore& store_;
    ThumbnailCache& thumbnails_;
    Subscription subscription_;
    QWidget* body_ = nullptr;
    QWidget* tabAnchor_ = nullptr;  // where the cards stand in the window's tab order
    std::vector<PageCard*> cards_;  // one per page; none yet for some
    QTimer makeLater_;

    int dragFrom_ = -1;
    int dragOver_ = -1;
    QPoint dragPos_;  // where the pointer is, in global coordinates
    QTimer autoScroll_;
    int autoScrollStep_ = 0;
};

}  // namespace velmo::ui
