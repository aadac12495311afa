#pragma once
// The inspector's Templates tab: the saved page styles, applied to the selected page with
// one click, or deleted. The styles are a model shown by a list that paints only the cards
// on screen, so that a library of thousands opens at once. The library is shared with other
// programs: the tab reads it afresh when it opens and whenever the window becomes active
// again.

#include "ui/editor_document.hpp"

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>

#include <string>
#include <string_view>
#include <unordered_map>

class QLabel;

namespace velmo::ui {

class LibraryService;
class ThumbnailCache;

// The styles as rows, read from the library as it stands; the text under each name says
// what a click does, which depends on whether a page is selected.
class StyleListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    StyleListModel(const LibraryService& library, const ProjectStore& store,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const UserTemplate& record(int row) const;
    // The style's key among the styles: its id, numbered when several share it.
    QString key(int row) const;
    int rowOf(const QString& key) const;  // -1 when none has it

    // The library changed: every row is read again.
    void followLibrary();
    // The selection changed: the text under the names follows.
    void followSelection();

  private:
    const LibraryService& library_;
    const ProjectStore& store_;
    // Styles per id; the ids are read in place in the library's list, which the count is
    // made again for whenever the list is replaced.
    std::unordered_map<std::string_view, int> idCount_;
};

// A card per style, its parts as a person sees them: the card acts as a button that
// applies the style, with a button at its right end that deletes it. The keyboard goes from
// card to button to the next card.
class StyleList : public QListView {
    Q_OBJECT
  public:
    enum class Part { Card, Delete };

    StyleList(StyleListModel& model, ThumbnailCache& thumbnails, QWidget* parent = nullptr);

    StyleListModel& styles() const { return model_; }
    // Where the keyboard is: the current row and which of its parts.
    Part focusPart() const { return focusPart_; }
    // A part of a row where it is painted, in the viewport.
    QRect partRect(int row, Part part) const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void applyRequested(int row);
    void deleteRequested(int row);

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection&, const QItemSelection&) override {}
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    friend class StyleCardDelegate;
    friend class StyleListAccessible;

    // The part under the pointer: its row, or -1.
    int hit(QPoint viewportPos, Part* part) const;
    void setHover(int row, Part part);
    void updateRow(int row);
    void refreshThumbnails();
    void modelChanged();
    // The rows the window shows of this list, which may be far taller than the window.
    std::pair<int, int> rowsShown() const;
    void showFocus(int row, Part part);

    StyleListModel& model_;
    ThumbnailCache& thumbnails_;
    int hoverRow_ = -1;
    Part hoverPart_ = Part::Card;
    Part focusPart_ = Part::Card;
    int pressedRow_ = -1;
    Part pressedPart_ = Part::Card;
    // The card the keyboard is on, kept across a change of the library.
    QString currentKey_;
    int currentRow_ = 0;
    mutable std::unordered_map<int, qint64> shown_;  // picture painted last, by row
};

class TemplateLibraryPanel : public QWidget {
    Q_OBJECT
  public:
    TemplateLibraryPanel(EditorDocument& document, ThumbnailCache& thumbnails,
                         QWidget* parent = nullptr);
    ~TemplateLibraryPanel() override;

  protected:
    bool event(QEvent* event) override;

  private:
    void follow();
    void apply(const UserTemplate& record);
    void removeTemplate(const std::string& id);

    EditorDocument& document_;
    const ProjectStore& store_;
    LibraryService& library_;
    Subscription storeSubscription_, librarySubscription_;

    QLabel* empty_ = nullptr;
    StyleListModel* model_ = nullptr;
    StyleList* list_ = nullptr;
};

}  // namespace velmo::ui
