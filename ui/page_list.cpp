#include "ui/page_list.hpp"

#include "ui/page_card.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace velmo::ui {

namespace {

constexpr int kCardGap = 6;
// A row holds a card's box with its selection ring round it; rows stand one after another,
// so that the boxes are the gap apart and the list's padding is met outside the rings.
constexpr int kRowHeight = PageCard::kHeight + 2 * PageCard::kRing;
constexpr int kPitch = PageCard::kHeight + kCardGap;
constexpr int kInset = kPadSm - PageCard::kRing;
static_assert(kRowHeight == kPitch, "rings of neighbouring cards must meet, not overlap");
// How near the list's top or bottom edge a drag scrolls it, and how fast at most.
constexpr int kAutoScrollZone = 32;
constexpr int kAutoScrollTickMs = 16;
// A border eases to its new colour in this time.
constexpr int kEaseMs = 120;
constexpr int kEaseTickMs = 16;
constexpr int kWheelStep = 20;

// Pages are told apart by id; pages without one share a key of their own.
std::string idKey(const Page& page) {
    const auto id = page.id();
    return id ? "#" + *id : std::string("-");
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The model

PageListModel::PageListModel(const std::vector<Page>& pages, QObject* parent)
    : QAbstractListModel(parent), pages_(pages) {
    for (const Page& p : pages_)
        count(p, 1);
}

int PageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(pages_.size());
}

Qt::ItemFlags PageListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Page& p = page(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return PageCard::shownName(p);
        case Qt::AccessibleTextRole: {
            // Named by the page, and by its place for a page without a name.
            const QString name = PageCard::shownName(p);
            const QString position = tr("page %1").arg(index.row() + 1);
            return name.isEmpty() ? position : name + ", " + position;
        }
        case Qt::AccessibleDescriptionRole:
            //: Said of the page the canvas shows among several selected.
            return index.row() == markedCurrent_ ? tr("%1, current").arg(PageCard::formatLine(p))
                                                 : PageCard::formatLine(p);
        case SubRole:
            return PageCard::formatLine(p);
        case NumberRole:
            return PageCard::number(index.row());
        default:
            return {};
    }
}

void PageListModel::setMarkedCurrent(int row) {
    if (row == markedCurrent_) return;
    const int before = markedCurrent_;
    markedCurrent_ = row;
    for (const int r : {before, row})
        if (r >= 0 && r < rowCount()) Q_EMIT dataChanged(index(r), index(r));
}

void PageListModel::count(const Page& page, int by) {
    const std::string key = idKey(page);
    const int n = idCount_[key] += by;
    if (n <= 0) idCount_.erase(key);
}

bool PageListModel::shared(int row) const {
    const auto it = idCount_.find(idKey(page(row)));
    return it != idCount_.end() && it->second > 1;
}

QString PageListModel::key(int row) const {
    const std::string key = idKey(page(row));
    const auto it = idCount_.find(key);
    if (it == idCount_.end() || it->second <= 1) return QString::fromStdString(key);
    // Pages that share an id are told apart by their order.
    int before = 0;
    for (int r = 0; r < row; ++r)
        before += idKey(page(r)) == key;
    return QString::fromStdString(key) + QStringLiteral("/%1").arg(before);
}

void PageListModel::follow(const std::vector<Page>& pages, const StoreChange& change) {
    const int n = static_cast<int>(pages.size());
    if (!change.structure) {
        for (const int i : change.updated) {
            if (i < 0 || i >= n || i >= rowCount()) continue;
            Page& was = pages_[static_cast<std::size_t>(i)];
            const Page& now = pages[static_cast<std::size_t>(i)];
            const bool saysTheSame = PageCard::shownName(was) == PageCard::shownName(now) &&
                                     PageCard::formatLine(was) == PageCard::formatLine(now);
            was = now;
            if (saysTheSame)
                Q_EMIT drawingChanged(i);
            else
                Q_EMIT dataChanged(index(i), index(i));
        }
        return;
    }
    // What lies between the pages that stayed where they were, at either end, changed: a
    // step of a person touches a few pages of a long list. Pages are compared as values,
    // without reading them.
    const std::size_t before = pages_.size(), after = pages.size();
    std::size_t head = 0;
    while (head < before && head < after && pages_[head].sameValue(pages[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < before - head && tail < after - head &&
           pages_[before - 1 - tail].sameValue(pages[after - 1 - tail]))
        ++tail;
    const int first = static_cast<int>(head);
    const int removed = static_cast<int>(before - head - tail);
    const int added = static_cast<int>(after - head - tail);
    const auto same = [&](std::size_t oldAt, std::size_t newAt) {
        return pages_[oldAt].sameValue(pages[newAt]);
    };
    // One page taken out and put back elsewhere: the middle turned round by one place.
    bool down = removed == added && removed >= 2 && same(head, head + added - 1);
    bool up = removed == added && removed >= 2 && same(head + removed - 1, head);
    for (int k = 0; (down || up) && k + 1 < removed; ++k) {
        down = down && same(head + k + 1, head + k);
        up = up && same(head + k, head + k + 1);
    }

    if (down || up) {
        const int from = down ? first : first + removed - 1;
        const int to = down ? first + removed - 1 : first;
        beginMoveRows({}, from, from, {}, down ? to + 1 : to);
        pages_ = pages;
        endMoveRows();
    } else if (removed > 1 && added > 1) {
        beginResetModel();
        pages_ = pages;
        idCount_.clear();
        for (const Page& p : pages_)
            count(p, 1);
        endResetModel();
        return;
    } else {
        if (removed > 0) {
            beginRemoveRows({}, first, first + removed - 1);
            for (int r = first; r < first + removed; ++r)
                count(pages_[static_cast<std::size_t>(r)], -1);
            pages_.erase(pages_.begin() + first, pages_.begin() + first + removed);
            endRemoveRows();
        }
        if (added > 0) {
            beginInsertRows({}, first, first + added - 1);
            pages_.insert(pages_.begin() + first, pages.begin() + first,
                          pages.begin() + first + added);
            for (int r = first; r < first + added; ++r)
                count(pages_[static_cast<std::size_t>(r)], 1);
            endInsertRows();
        }
    }
    // The pages after the change have other numbers now.
    if (first < n)
        Q_EMIT dataChanged(index(first), index(n - 1), {NumberRole, Qt::AccessibleTextRole});
}

// ---------------------------------------------------------------------------------------
// The delegate: a card per row, its look read from the row and from the list's state.

class PageCardDelegate : public QAbstractItemDelegate {
  public:
    explicit PageCardDelegate(PageList& list) : QAbstractItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        CardLook look;
        look.name = index.data(Qt::DisplayRole).toString();
        look.sub = index.data(PageListModel::SubRole).toString();
        look.number = index.data(PageListModel::NumberRole).toString();
        look.selected = option.state & QStyle::State_Selected;
        look.dragOver = list_.dragOver_ == row && row != list_.dragFrom_;
        look.focusMark = (option.state & QStyle::State_HasFocus) && list_.keyboardFocus_;
        look.current = row == list_.model_->markedCurrent();
        look.border = list_.shownBorder(row);
        // The picture of the page as it is, or the last one while it is being drawn.
        const QImage picture = list_.thumbnail(row);
        list_.shown_[row] = picture.cacheKey();
        PageCard::paint(*painter, option.rect, look, picture);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

  private:
    PageList& list_;
};

// ---------------------------------------------------------------------------------------
// The view

PageList::PageList(EditorDocument& document, ThumbnailCache& thumbnails, QWidget* parent)
    : QListView(parent),
      document_(document),
      store_(document.store()),
      thumbnails_(thumbnails),
      model_(new PageListModel(store_.pages(), this)) {
    setModel(model_);
    setClasses(this, "pages-list");
    setAccessibleName(tr("Pages"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setUniformItemSizes(true);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
    // The list follows the selection itself, and not the current card the keyboard is on.
    setAutoScroll(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    setItemDelegate(new PageCardDelegate(*this));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { selectionModelChanged(selected); });

    easeTimer_.setInterval(kEaseTickMs);
    connect(&easeTimer_, &QTimer::timeout, this, [this] {
        for (auto it = eases_.begin(); it != eases_.end();) {
            updateRow(it->first);
            it = it->second.started.elapsed() >= kEaseMs ? eases_.erase(it) : std::next(it);
        }
        if (eases_.empty()) easeTimer_.stop();
    });
    autoScroll_.setInterval(kAutoScrollTickMs);
    connect(&autoScroll_, &QTimer::timeout, this, &PageList::autoScroll);
    connect(&thumbnails_, &ThumbnailCache::ready, this, &PageList::refreshThumbnails);
    connect(model_, &PageListModel::drawingChanged, this, &PageList::drawingChanged);

    updateGeometries();
    followSelection();
    subscription_ = store_.subscribe([this](const StoreChange& change) { changed(change); });
}

PageList::~PageList() = default;

void PageList::selectPage(int row) {
    // A page without an id cannot be told apart from the others by the store.
    if (const auto id = model_->page(row).id()) {
        anchor_ = id;
        document_.select(*id);
    }
}

void PageList::movePage(int from, int to) {
    document_.movePage(from, to);
}

void PageList::changed(const StoreChange& change) {
    const bool moved = change.has(ProjectStore::SelectionChanged);
    if (change.has(ProjectStore::PagesChanged)) {
        if (change.structure) {
            // Indices of a drag, a hover or a border on its way name other pages now, and the
            // name being typed sits over another card.
            endNameEdit(false);
            endDrag();
            pressed_ = -1;
            hovered_ = -1;
            eases_.clear();
            shown_.clear();
        }
        following_ = true;
        model_->follow(store_.pages(), change);
        following_ = false;
        if (change.structure) {
            updateGeometries();
            // Assistive technology keeps an object per card it asked about, by position;
            // positions name other pages now. (Qt tells it of inserted and removed rows only
            // while a reader is listening, and of moved ones not at all.)
            if (QAccessibleInterface* access = QAccessible::queryAccessibleInterface(this);
                access && access->tableInterface()) {
                QAccessibleTableModelChangeEvent reset(
                    this, QAccessibleTableModelChangeEvent::ModelReset);
                access->tableInterface()->modelChange(&reset);
            }
        }
    }
    if (moved || change.structure) {
        followSelection();
        // The view goes with a selection that moves, not with pages that move around it.
        if (moved && isVisible() && currentIndex().isValid()) scrollTo(currentIndex());
    }
}

void PageList::followSelection() {
    std::vector<int> rows;
    const int n = model_->rowCount();
    if (store_.selIdx() >= 0) {
        rows = store_.selectedRows();
        rows.erase(std::remove_if(rows.begin(), rows.end(), [n](int r) { return r >= n; }),
                   rows.end());
    }
    // Borders ease only where they are seen; the rows out of view take their look at once.
    const auto [first, last] = rowsInView();
    std::vector<int> touched;
    for (const int r : rows)
        if (r >= first && r <= last) touched.push_back(r);
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (i.row() >= first && i.row() <= last) touched.push_back(i.row());
    following_ = true;
    restyle(touched, [&] {
        // Runs of selected rows are one range each.
        QItemSelection selection;
        for (std::size_t k = 0; k < rows.size();) {
            std::size_t end = k;
            while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1)
                ++end;
            selection.select(model_->index(rows[k]), model_->index(rows[end]));
            k = end + 1;
        }
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (const int current = store_.selIdx(); current >= 0 && current < n)
            selectionModel()->setCurrentIndex(model_->index(current),
                                              QItemSelectionModel::NoUpdate);
    });
    following_ = false;
    model_->setMarkedCurrent(rows.size() > 1 ? store_.selIdx() : -1);
}

int PageList::anchorRow() const {
    if (anchor_)
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->page(r).id() == anchor_) return r;
    return store_.selIdx();
}

void PageList::clickRow(int row, Qt::KeyboardModifiers modifiers) {
    const auto id = model_->page(row).id();
    // A page without an id cannot be told apart from the others by the store.
    if (!id) return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (shift) {
        const int from = anchorRow() < 0 ? row : anchorRow();
        std::vector<std::string> ids;
        if (ctrl) ids = store_.selection();
        for (int r = std::min(from, row); r <= std::max(from, row); ++r)
            if (auto other = model_->page(r).id()) ids.push_back(std::move(*other));
        if (!anchor_) anchor_ = model_->page(from).id();
        document_.selectPages(id, std::move(ids));
        return;
    }
    anchor_ = id;
    if (!ctrl) {
        document_.select(*id);
        return;
    }
    std::vector<std::string> ids = store_.selection();
    if (!store_.isSelected(*id)) {
        ids.push_back(*id);
        document_.selectPages(id, std::move(ids));
        return;
    }
    // The last selected page stays: there is always a current one.
    if (ids.size() <= 1) return;
    ids.erase(std::remove(ids.begin(), ids.end(), *id), ids.end());
    std::optional<std::string> current = store_.selId();
    if (current == id) {
        // The nearest selected page after it, else before it, becomes current.
        current.reset();
        for (int r = row + 1; r < model_->rowCount() && !current; ++r)
            if (auto other = model_->page(r).id();
                other && *other != *id && store_.isSelected(*other))
                current = other;
        for (int r = row - 1; r >= 0 && !current; --r)
            if (auto other = model_->page(r).id();
                other && *other != *id && store_.isSelected(*other))
                current = other;
    }
    document_.selectPages(current, std::move(ids));
}

void PageList::extendTo(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const int from = anchorRow() < 0 ? row : anchorRow();
    if (!anchor_) anchor_ = model_->page(from).id();
    std::vector<std::string> ids;
    for (int r = std::min(from, row); r <= std::max(from, row); ++r)
        if (auto id = model_->page(r).id()) ids.push_back(std::move(*id));
    document_.selectPages(model_->page(row).id(), std::move(ids));
}

void PageList::selectionModelChanged(const QItemSelection& selected) {
    if (following_) return;
    // Selected otherwise than by a click (assistive technology): the store decides.
    if (!selected.isEmpty()) selectPage(selected.indexes().front().row());
    followSelection();
}

// Geometry: rows of equal height, one after another, inside the list's padding.

QRect PageList::rowRect(int row) const {
    return {kInset, kInset + row * kPitch, std::max(0, viewport()->width() - 2 * kInset),
            kRowHeight};
}

int PageList::contentHeight() const {
    const int n = model_->rowCount();
    return n == 0 ? 0 : 2 * kPadSm + n * kPitch - kCardGap;
}

int PageList::rowAt(QPoint pos) const {
    if (!viewport()->rect().contains(pos)) return -1;
    const int y = pos.y() + verticalOffset();
    if (y < kInset) return -1;
    const int row = (y - kInset) / kPitch;
    if (row >= model_->rowCount()) return -1;
    return PageCard::boxOf(rowRect(row)).contains(QPoint(pos.x(), y)) ? row : -1;
}

std::pair<int, int> PageList::rowsInView() const {
    const int top = verticalOffset();
    const int bottom = top + viewport()->height() - 1;
    return {std::max(0, (top - kInset) / kPitch),
            std::min(model_->rowCount() - 1, (bottom - kInset) / kPitch)};
}

QRect PageList::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_) return {};
    return rowRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex PageList::indexAt(const QPoint& point) const {
    const int row = rowAt(point);
    return row < 0 ? QModelIndex() : model_->index(row);
}

void PageList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    // The card with its ring and the list's padding round it.
    const QRect r = rowRect(index.row());
    const int top = r.top() - kInset, bottom = r.bottom() + 1 + kInset;
    const int h = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    switch (hint) {
        case PositionAtTop:
            value = top;
            break;
        case PositionAtBottom:
            value = bottom - h;
            break;
        case PositionAtCenter:
            value = (top + bottom - h) / 2;
            break;
        case EnsureVisible:
            if (top < value)
                value = top;
            else if (bottom > value + h)
                value = bottom - h;
            break;
    }
    bar->setValue(value);
}

void PageList::doItemsLayout() {
    // Rows are placed by their index: there is nothing to lay out.
    QAbstractItemView::doItemsLayout();
}

QModelIndex PageList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = model_->rowCount();
    if (n == 0) return {};
    // Without a current card, the keyboard starts at the first.
    if (!currentIndex().isValid()) return model_->index(0);
    const int current = currentIndex().row();
    const int page = std::max(1, viewport()->height() / kPitch);
    int row = current;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            row = current - 1;
            break;
        case MoveDown:
        case MoveNext:
            row = current + 1;
            break;
        case MovePageUp:
            row = current - page;
            break;
        case MovePageDown:
            row = current + page;
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = n - 1;
            break;
        default:
            break;
    }
    return model_->index(std::clamp(row, 0, n - 1));
}

int PageList::horizontalOffset() const {
    return 0;
}

int PageList::verticalOffset() const {
    return verticalScrollBar()->value();
}

bool PageList::isIndexHidden(const QModelIndex&) const {
    return false;
}

void PageList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    const QRect area = rect.normalized().translated(0, verticalOffset());
    const int n = model_->rowCount();
    const int first = std::max(0, (area.top() - kInset) / kPitch);
    const int last = std::min(n - 1, (area.bottom() - kInset) / kPitch);
    QItemSelection selection;
    if (first <= last) selection.select(model_->index(first), model_->index(last));
    selectionModel()->select(selection, flags);
}

QRegion PageList::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const auto [first, last] = rowsInView();
    for (const QItemSelectionRange& range : selection) {
        const int top = std::max(range.top(), first), bottom = std::min(range.bottom(), last);
        for (int r = top; r <= bottom; ++r)
            region += visualRect(model_->index(r));
    }
    return region;
}

void PageList::updateGeometries() {
    QAbstractItemView::updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(kWheelStep);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    horizontalScrollBar()->setRange(0, 0);
}

QSize PageList::viewportSizeHint() const {
    return {viewport()->width(), contentHeight()};
}

void PageList::scrollContentsBy(int, int dy) {
    viewport()->scroll(0, dy);
    // Under a held button the pointer meets other cards.
    if (dragging_) {
        if (const int row = rowAt(dragPos_); row >= 0) setDragOver(row);
    }
}

void PageList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) return;
    for (const auto& [list, kind] : {std::pair{&selected, QAccessible::SelectionAdd},
                                     std::pair{&deselected, QAccessible::SelectionRemove}})
        for (const QModelIndex& i : list->indexes()) {
            QAccessibleEvent event(this, kind);
            event.setChild(i.row());
            QAccessible::updateAccessibility(&event);
        }
}

void PageList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void PageList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles) {
    // A changed page repaints its own card; there is no layout to redo.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void PageList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int offset = verticalOffset();
    const int n = model_->rowCount();
    const int first = std::max(0, (area.top() + offset - kInset) / kPitch);
    const int last = std::min(n - 1, (area.bottom() + offset - kInset) / kPitch);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(row);
        option.rect = visualRect(index);
        option.state = QStyle::State_Enabled;
        if (isSelectedRow(row)) option.state |= QStyle::State_Selected;
        if (row == hovered_) option.state |= QStyle::State_MouseOver;
        if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, option, index);
    }
}

void PageList::resizeEvent(QResizeEvent* event) {
    // Rows need no layout when the list changes size; only the scroll range follows.
    QAbstractItemView::resizeEvent(event);
}

void PageList::updateRow(int row) {
    if (row >= 0 && row < model_->rowCount()) viewport()->update(visualRect(model_->index(row)));
}

QImage PageList::thumbnail(int row) const {
    return thumbnails_.thumbnail("page:" + model_->key(row), model_->page(row),
                                 PageCard::kThumbSize - QSize(2, 2), devicePixelRatioF());
}

void PageList::drawingChanged(int row) {
    // A card out of view asks for its picture when it paints.
    if (!isVisible() || !viewport()->updatesEnabled()) return;
    const auto [first, last] = rowsInView();
    if (row < first || row > last) return;
    const auto shown = shown_.find(row);
    if (shown == shown_.end() || shown->second != thumbnail(row).cacheKey()) updateRow(row);
}

void PageList::refreshThumbnails() {
    if (!isVisible()) return;
    // Only the cards in view paint, so only they can be waiting for a picture.
    const auto [first, last] = rowsInView();
    for (int row = first; row <= last; ++row) {
        const auto shown = shown_.find(row);
        if (shown == shown_.end() || shown->second != thumbnail(row).cacheKey()) updateRow(row);
    }
    // What cards out of view showed is not needed to tell what they show next.
    if (shown_.size() > static_cast<std::size_t>(4 * (last - first + 1) + 16))
        for (auto it = shown_.begin(); it != shown_.end();)
            it = it->first < first || it->first > last ? shown_.erase(it) : std::next(it);
}

// The look of a card: selection, drop target, pointer; its border eases between them.

bool PageList::isSelectedRow(int row) const {
    return selectionModel()->isSelected(model_->index(row));
}

QColor PageList::borderTarget(int row) const {
    return PageCard::borderFor(isSelectedRow(row), dragOver_ == row && row != dragFrom_,
                               hovered_ == row);
}

QColor PageList::shownBorder(int row) const {
    const QColor target = borderTarget(row);
    const auto it = eases_.find(row);
    if (it == eases_.end()) return target;
    const double t = static_cast<double>(it->second.started.elapsed()) / kEaseMs;
    return t >= 1 ? target : mix(it->second.from, target, t);
}

template <typename Change>
void PageList::restyle(std::initializer_list<int> rows, Change change) {
    restyle(std::vector<int>(rows), change);
}

template <typename Change>
void PageList::restyle(const std::vector<int>& rows, Change change) {
    std::vector<std::pair<int, QColor>> before;
    for (const int r : rows)
        if (r >= 0 && r < model_->rowCount()) before.emplace_back(r, shownBorder(r));
    change();
    for (const auto& [r, colour] : before) {
        if (isVisible() && colour != borderTarget(r)) {
            Ease& e = eases_[r];
            e.from = colour;
            e.started.start();
            if (!easeTimer_.isActive()) easeTimer_.start();
        }
        updateRow(r);
    }
}

void PageList::setHovered(int row) {
    if (row == hovered_) return;
    restyle({hovered_, row}, [&] { hovered_ = row; });
}

void PageList::setDragOver(int row) {
    if (row == dragOver_) return;
    restyle({dragOver_, row}, [&] { dragOver_ = row; });
}

// The pointer: hover, click, and the drag that moves a page.

bool PageList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave && !dragging_) setHovered(-1);
    return QListView::viewportEvent(event);
}

void PageList::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at);
    if (event->button() != Qt::LeftButton || row < 0) {
        event->ignore();
        return;
    }
    pressed_ = row;
    pressPos_ = at;
    pressMods_ = event->modifiers();
    dragging_ = false;
    if (keyboardFocus_) {
        keyboardFocus_ = false;
        updateRow(currentIndex().row());
    }
}

void PageList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at);
    // A double click on a card's name renames the page; anywhere else it is a click.
    if (event->button() == Qt::LeftButton && row >= 0 &&
        PageCard::parts(rowRect(row),
                        model_->data(model_->index(row), PageListModel::NumberRole).toString())
            .name.adjusted(0, -4, 0, 4)
            .contains(at + QPoint(0, verticalOffset()))) {
        pressed_ = -1;
        editName(row);
        return;
    }
    mousePressEvent(event);
}

void PageList::editName(int row) {
    if (row < 0 || row >= model_->rowCount() || !model_->page(row).id()) return;
    endNameEdit(false);
    scrollTo(model_->index(row));
    const QRect r = rowRect(row).translated(0, -verticalOffset());
    const CardParts parts =
        PageCard::parts(r, model_->data(model_->index(row), PageListModel::NumberRole).toString());
    editedId_ = model_->page(row).id();
    nameEditor_ = new QLineEdit(viewport());
    setClasses(nameEditor_, "page-name-input");
    nameEditor_->setAccessibleName(tr("Page name"));
    nameEditor_->setText(QString::fromStdString(model_->page(row).name()));
    nameEditor_->selectAll();
    nameEditor_->setFont(makeFont({Face::Ui, 12, 500}));
    nameEditor_->setGeometry(parts.name.adjusted(-3, -4, 3, 4));
    nameEditor_->installEventFilter(this);
    nameEditor_->show();
    nameEditor_->setFocus(Qt::OtherFocusReason);
}

void PageList::endNameEdit(bool keep) {
    if (!nameEditor_) return;
    QLineEdit* editor = std::exchange(nameEditor_, nullptr);
    const auto id = std::exchange(editedId_, std::nullopt);
    const QString text = editor->text();
    editor->removeEventFilter(this);
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    if (keep && id) document_.renamePage(*id, text.toStdString());
}

bool PageList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nameEditor_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                endNameEdit(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the field keeps what was typed, as a click elsewhere does.
            QTimer::singleShot(0, this, [this] { endNameEdit(true); });
        }
    }
    return QListView::eventFilter(watched, event);
}

void PageList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        const int row = rowAt(at);
        setHovered(row);
        if (row >= 0)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    if (!dragging_) {
        if ((at - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        dragFrom_ = pressed_;
        dragOver_ = -1;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    dragMoved(at);
}

void PageList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ < 0) return;
    const QPoint at = event->position().toPoint();
    const int row = std::exchange(pressed_, -1);
    if (dragging_)
        dropAt(at);
    else if (rowAt(at) == row)
        clickRow(row, pressMods_);
}

void PageList::dragMoved(QPoint pos) {
    dragPos_ = pos;
    // The mark stays on the last card passed over: the gaps and the world outside the list
    // leave it where it is.
    if (const int row = rowAt(pos); row >= 0) setDragOver(row);

    const int h = viewport()->height();
    autoScrollStep_ = 0;
    if (viewport()->rect().contains(pos)) {
        if (pos.y() < kAutoScrollZone)
            autoScrollStep_ = -(kAutoScrollZone - pos.y()) / 2 - 1;
        else if (pos.y() >= h - kAutoScrollZone)
            autoScrollStep_ = (pos.y() - (h - kAutoScrollZone)) / 2 + 1;
    }
    if (autoScrollStep_ == 0)
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start();
}

void PageList::autoScroll() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + autoScrollStep_);
}

void PageList::dropAt(QPoint pos) {
    const int from = dragFrom_;
    const int to = rowAt(pos);
    endDrag();
    // Dropped outside every card, or on the card it came from: nothing moves.
    if (to < 0 || to == from) return;
    movePage(from, to);
}

void PageList::endDrag() {
    setDragOver(-1);
    dragFrom_ = -1;
    autoScroll_.stop();
    if (dragging_) {
        dragging_ = false;
        viewport()->setCursor(Qt::PointingHandCursor);
    }
}

// The keyboard: Space or Enter selects the card it is on; Tab goes from card to card.

void PageList::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (event->key()) {
        case Qt::Key_Space:
            if (event->modifiers() == Qt::ControlModifier && current >= 0) {
                clickRow(current, Qt::ControlModifier);
                return;
            }
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!plain || current < 0) break;
            selectPage(current);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (event->modifiers() != Qt::ShiftModifier) break;
            extendTo(std::clamp(store_.selIdx() + (event->key() == Qt::Key_Up ? -1 : 1), 0,
                                model_->rowCount() - 1));
            return;
        case Qt::Key_F2:
            if (!plain || store_.selIdx() < 0) break;
            editName(store_.selIdx());
            return;
        case Qt::Key_Escape:
            if (!dragging_) break;
            endDrag();
            pressed_ = -1;
            return;
        default:
            break;
    }
    // Paging keys scroll the list, as any scrolling area does.
    QAbstractScrollArea::keyPressEvent(event);
}

bool PageList::event(QEvent* event) {
    // A key, the page commands' shortcuts included, shows where the keyboard is.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        !keyboardFocus_) {
        keyboardFocus_ = true;
        updateRow(currentIndex().row());
    }
    return QListView::event(event);
}

void PageList::focusInEvent(QFocusEvent* event) {
    // The focus given to the list when the window opens, or by a click, shows no mark until
    // the keyboard is used.
    keyboardFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractItemView::focusInEvent(event);
}

void PageList::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractItemView::focusOutEvent(event);
}

bool PageList::focusNextPrevChild(bool next) {
    // From card to card in page order; past the last (or before the first) the focus leaves.
    if (hasFocus() && currentIndex().isValid()) {
        const int row = currentIndex().row() + (next ? 1 : -1);
        if (row >= 0 && row < model_->rowCount()) {
            const QModelIndex target = model_->index(row);
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            keyboardFocus_ = true;
            scrollTo(target);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

}  // namespace velmo::ui
