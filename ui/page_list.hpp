#pragma once
// The page list: the project's pages in order, as a model of the store's pages shown by a
// view that paints only the cards on screen. A click selects a page; dragging a card onto
// another reorders the pages. Memory and time follow the cards in view, not the project's
// length.

#include "ui/editor_document.hpp"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QListView>

class QLineEdit;
#include <QTimer>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmo::ui {

class ThumbnailCache;

// The pages as rows, kept in step with the store by the changes it reports: rows are
// inserted, removed, moved or changed one by one where a step touched a few pages, so that
// the view keeps its place and its current card.
class PageListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role {
        SubRole = Qt::UserRole + 1,  // "A5 · V"
        NumberRole,                  // "01"
    };

    explicit PageListModel(const std::vector<Page>& pages, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Page& page(int row) const { return pages_[static_cast<std::size_t>(row)]; }
    const std::vector<Page>& pages() const { return pages_; }
    // The page's key among the pages: its id, numbered when several pages share it.
    QString key(int row) const;
    // Whether other pages have the same id.
    bool shared(int row) const;

    // Follows the store's pages after `change`. A changed page whose card says the same
    // (a slider's or a handle's step) is told by drawingChanged alone, not by dataChanged:
    // its card repaints when its new picture is there, not on every step.
    void follow(const std::vector<Page>& pages, const StoreChange& change);

    // The row of the current page while other pages are selected with it (-1: none); its
    // card is marked and described as current.
    void setMarkedCurrent(int row);
    int markedCurrent() const { return markedCurrent_; }

  Q_SIGNALS:
    // The row's page changed in its drawing only: name, size and number stand.
    void drawingChanged(int row);

  private:
    void count(const Page& page, int by);
    int markedCurrent_ = -1;

    std::vector<Page> pages_;
    std::unordered_map<std::string, int> idCount_;  // pages per id ("-" for none)
};

class PageList : public QListView {
    Q_OBJECT
  public:
    PageList(EditorDocument& document, ThumbnailCache& thumbnails, QWidget* parent = nullptr);
    ~PageList() override;

    PageListModel* pageModel() const { return model_; }

    // Renaming a card's page in place: the field over its name, or none.
    void editName(int row);
    QLineEdit* nameEditor() const { return nameEditor_; }

    // Where the row stands in the viewport, its selection ring included.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void scrollContentsBy(int dx, int dy) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    friend class PageCardDelegate;

    // The two commands the list gives: every selection and every move a person makes here
    // goes through them.
    void selectPage(int row);
    void movePage(int from, int to);
    // A click with its keys: alone, Ctrl toggles, Shift selects from the anchor.
    void clickRow(int row, Qt::KeyboardModifiers modifiers);
    // Shift and an arrow: the range from the anchor to the next card that way.
    void extendTo(int row);
    int anchorRow() const;
    void endNameEdit(bool keep);

    void changed(const StoreChange& change);
    // Marks the rows of the selected page in the selection model, and makes the first of
    // them the current one.
    void followSelection();
    void selectionModelChanged(const QItemSelection& selected);

    QRect rowRect(int row) const;         // in content coordinates
    int rowAt(QPoint viewportPos) const;  // the row whose box holds the point, or -1
    int contentHeight() const;
    std::pair<int, int> rowsInView() const;  // first and last; empty when first > last
    void updateRow(int row);
    void refreshThumbnails();
    // Asks for the row's new picture; the card repaints once it differs from the one shown.
    void drawingChanged(int row);
    // The picture of the row's page for its card: at once when drawn, else the last one.
    QImage thumbnail(int row) const;

    // What a card looks like now, and its border in its ease towards that.
    bool isSelectedRow(int row) const;
    QColor borderTarget(int row) const;
    QColor shownBorder(int row) const;
    // The rows' look changes by `change`: their borders ease from what they show now.
    template <typename Change>
    void restyle(std::initializer_list<int> rows, Change change);
    template <typename Change>
    void restyle(const std::vector<int>& rows, Change change);

    void setHovered(int row);
    void dragMoved(QPoint viewportPos);
    void dropAt(QPoint viewportPos);
    void endDrag();
    void setDragOver(int row);
    void autoScroll();

    EditorDocument& document_;
    const ProjectStore& store_;
    ThumbnailCache& thumbnails_;
    PageListModel* model_ = nullptr;
    Subscription subscription_;
    bool following_ = false;  // the selection model is being set from the store

    int hovered_ = -1;
    // The keyboard is in use in the list (the focus came by Tab, or a key was pressed since):
    // the card it is on shows its mark.
    bool keyboardFocus_ = false;
    struct Ease {
        QColor from;
        QElapsedTimer started;
    };
    std::unordered_map<int, Ease> eases_;  // rows whose border is on its way
    QTimer easeTimer_;
    mutable std::unordered_map<int, qint64> shown_;  // picture painted last, by row in view

    std::optional<std::string> anchor_;  // where a range selection starts
    QLineEdit* nameEditor_ = nullptr;
    std::optional<std::string> editedId_;

    int pressed_ = -1;  // the row the button went down on
    Qt::KeyboardModifiers pressMods_;
    QPoint pressPos_;
    bool dragging_ = false;
    int dragFrom_ = -1;
    int dragOver_ = -1;
    QPoint dragPos_;  // the pointer, in viewport coordinates
    QTimer autoScroll_;
    int autoScrollStep_ = 0;
};

}  // namespace velmo::ui
