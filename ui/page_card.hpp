#pragma once
// One page in the page list: grip, thumbnail, name with format and orientation, and the
// page's number. A card shows what it is given; the list decides what that is and turns
// the card's clicks, keys and drags into store operations.

#include "project/page.hpp"

#include <QImage>
#include <QWidget>

class QVariantAnimation;

namespace velmo::ui {

class ThumbnailCache;

// A line of text in a card, painted in one colour and cut with an ellipsis when too long.
class CardText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
  public:
    CardText(const QString& classes, const QFont& font, const QColor& color, Qt::Alignment align,
             QWidget* parent);
    QString text() const { return text_; }
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor color_;
    Qt::Alignment align_;
};

// The page drawn small, from the thumbnail cache, in a framed cell.
class CardThumb : public QWidget {
    Q_OBJECT
  public:
    CardThumb(ThumbnailCache& cache, QWidget* parent);
    void setPage(const Page& page);
    // Repaints when the cache holds another picture than the one shown.
    void refresh();
    const QString& slot() const { return slot_; }

    static constexpr QSize kSize{60, 42};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture();

    ThumbnailCache& cache_;
    QString slot_;
    Page page_;
    qint64 shown_ = 0;  // cache key of the picture painted last
};

class PageCard : public QWidget {
    Q_OBJECT
  public:
    PageCard(ThumbnailCache& cache, QWidget* parent);

    // What the card shows: the page at position `idx` (from 0).
    void setPage(const Page& page, int idx);
    const Page& page() const { return page_; }
    int idx() const { return idx_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    void setDragOver(bool dragOver);
    bool dragOver() const { return dragOver_; }
    void refreshThumbnail() { thumb_->refresh(); }
    const QString& thumbnailSlot() const { return thumb_->slot(); }

    // The card's box within the widget, which leaves room round it for the selection ring.
    QRect box() const;

    static constexpr int kHeight = 60;
    static constexpr int kRing = 3;

  Q_SIGNALS:
    void clicked(PageCard* card);
    // A drag of this card: it began, moved to `globalPos`, or ended there (released) or
    // was called off.
    void dragStarted(PageCard* card);
    void dragMoved(PageCard* card, QPoint globalPos);
    void dragReleased(PageCard* card, QPoint globalPos);
    void dragCancelled(PageCard* card);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void layoutParts();
    QColor borderTarget() const;
    void restyle();
    void updateAccessibleName();
    void endDrag();

    CardText* grip_;
    CardThumb* thumb_;
    QWidget* info_;
    CardText* name_;
    CardText* sub_;
    CardText* num_;

    Page page_;
    int idx_ = -1;
    bool selected_ = false;
    bool dragOver_ = false;
    bool hovered_ = false;
    bool focusRing_ = false;  // focus that came from the keyboard

    QColor border_;  // the border's colour as painted, eased towards borderTarget()
    QVariantAnimation* borderAnimation_ = nullptr;

    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPos_;
};

}  // namespace velmo::ui
