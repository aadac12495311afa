/*
 * Shows the saved page styles as a column of cards, each with a thumbnail, a name, a line saying
 * whether the style can be applied, and a delete button. StyleListModel turns the library's
 * records into rows and stable keys. StyleCardDelegate paints each card from geometry that partsOf
 * derives from the row number alone. StyleList places, hit-tests and focuses rows on that fixed
 * pitch, keeps keyboard focus on either a card or its delete button, and turns clicks and keys
 * into applyRequested and deleteRequested. StyleListAccessible and StylePartAccessible expose the
 * same cards and buttons to assistive technology, and TemplateLibraryPanel builds the section,
 * shows either the empty note or the list, and passes the list's requests to the document.
 */
#include "ui/template_library_panel.hpp"
#include "ui/qt_text.hpp"

#include "ui/accessibility.hpp"
#include "ui/icons.hpp"
#include "ui/library_service.hpp"
#include "ui/section.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>

#include <map>

namespace velmo::ui {

namespace {

// The second line of every card while no page is selected.
const QString kDash = QString::fromUtf8("\u2014");
// The name of a style's delete button.
QString deleteName() {
    return QCoreApplication::translate("velmo::ui::TemplateLibraryPanel", "Delete template");
}

// The role for a card's second line; it is placed past Qt's own roles so it cannot clash with
// them.
enum Role { SubRole = Qt::UserRole + 1 };

// A card: its padding, thumbnail, the gap between its columns, the delete button; cards
// stand 6 px apart, and the last keeps its 6 px below it too.
constexpr int kCardHeight = 64;
constexpr int kCardGap = 6;
// Row r's card starts at r times the pitch. For example, row 2 runs from 140 to 204, with the gap
// below it up to 210.
constexpr int kPitch = kCardHeight + kCardGap;
constexpr int kCardPad = 8;
constexpr QSize kThumbSize{34, 48};
constexpr int kColumnGap = 10;
// A 14 px icon with 4 px around it on each side, 22 px in all; the painter insets the icon by
// those 4 px.
constexpr int kDeleteSize = 14 + 2 * 4;
constexpr int kNameToSub = 2;

const QFont& nameFont() {
    // Made once and shared, so the line heights partsOf measures match the text the delegate
    // draws.
    static const QFont f = makeFont({Face::Ui, 12.5, 500});
    return f;
}
const QFont& subFont() {
    static const QFont f = makeFont({Face::Mono, 9.5, 400, 0.05, true});
    return f;
}

// A paragraph of muted text with a word in emphasis, as rich text.
QLabel* paragraph(const QString& html, double lineHeight, QWidget* parent, bool centred = false) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setFont(makeFont({Face::Ui, 11.5}));
    setTextToken(l, Token::Ink3);
    // For example, a line height of 1.45 becomes "line-height: 145%", and a centred paragraph adds
    // its text-align after it.
    l->setText(QStringLiteral("<div style=\"line-height: %1%%2\">%3</div>")
                   .arg(qRound(lineHeight * 100))
                   .arg(centred ? "; text-align: center" : "")
                   .arg(html));
    return l;
}

// The style's id as stored (empty unless a text), read in place.
std::string_view idKey(const UserTemplate& record) {
    // The view points into the record's JSON, so it stays valid only while that record is held
    // unchanged by the library.
    if (!record.data.is_object()) return {};
    const auto it = record.data.find("id");
    return it != record.data.end() && it->is_string()
               ? std::string_view(it->get_ref<const std::string&>())
               : std::string_view();
}

// The parts of a card in a row of width `width` whose top is `top`.
struct StyleParts {
    QRect card, thumb, name, sub, remove;
};

// For example, on a row 300 px wide the thumbnail sits at x 8, the delete button at x 270 and y
// 21, and the text runs from x 52 to 260.
StyleParts partsOf(int top, int width) {
    StyleParts p;
    p.card = QRect(0, top, width, kCardHeight);
    p.thumb = QRect(QPoint(kCardPad, top + kCardPad), kThumbSize);
    p.remove = QRect(width - kCardPad - kDeleteSize, top + (kCardHeight - kDeleteSize) / 2,
                     kDeleteSize, kDeleteSize);
    const int left = p.thumb.right() + 1 + kColumnGap;
    const int right = p.remove.left() - kColumnGap;
    // Each line as tall as a label of it, the two centred in the card's padding with the odd
    // pixel above.
    const int nameHeight = qCeil(QFontMetricsF(nameFont()).height());
    const int subHeight = qCeil(QFontMetricsF(subFont()).height());
    const int inner = kCardHeight - 2 * kCardPad;
    // With a 17 px name and a 12 px sub line, 48 - 31 = 17 spare pixels; (17 + 1) / 2 puts 9 above
    // and 8 below.
    const int textTop = top + kCardPad + (inner - (nameHeight + kNameToSub + subHeight) + 1) / 2;
    // On a row too narrow for the thumbnail, the button and their gaps, the text boxes get zero
    // width rather than a negative one.
    p.name = QRect(left, textTop, std::max(0, right - left), nameHeight);
    p.sub = QRect(left, textTop + nameHeight + kNameToSub, std::max(0, right - left), subHeight);
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The model

StyleListModel::StyleListModel(const LibraryService& library, const ProjectStore& store,
                               QObject* parent)
    : QAbstractListModel(parent), library_(library), store_(store) {
    // How many records share each id; key needs it to tell those records apart.
    for (const UserTemplate& t : library_.items())
        ++idCount_[idKey(t)];
}

int StyleListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(library_.items().size());
}

Qt::ItemFlags StyleListModel::flags(const QModelIndex& index) const {
    // Cards are enabled but never selectable or editable; clicks and keys are handled by StyleList
    // itself.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

const UserTemplate& StyleListModel::record(int row) const {
    return library_.items()[static_cast<std::size_t>(row)];
}

QVariant StyleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return qs(record(index.row()).name());
        case SubRole:
        case Qt::AccessibleDescriptionRole:
            // This depends on the store's selection rather than on the record, which is why
            // followSelection refreshes it for every row.
            return store_.selected() ? QCoreApplication::translate(
                                           "velmo::ui::TemplateLibraryPanel", "Apply to page")
                                     : kDash;
        default:
            return {};
    }
}

// For example, with ids "a", "b", "a" the keys are "tmpl:a#0", "tmpl:b" and "tmpl:a#1". The
// thumbnail cache and the list's remembered focus use these keys to find a style again after the
// rows change.
QString StyleListModel::key(int row) const {
    const std::string_view id = idKey(record(row));
    const QString base = "tmpl:" + QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
    const auto it = idCount_.find(id);
    if (it == idCount_.end() || it->second <= 1) return base;
    // Styles stored under one id are told apart by their order.
    int before = 0;
    // Each earlier row is counted when its id matches, so the cost grows with the row number.
    for (int r = 0; r < row; ++r)
        before += idKey(record(r)) == id;
    return base + QStringLiteral("#%1").arg(before);
}

// The first row whose key matches, or -1 when none does.
int StyleListModel::rowOf(const QString& key) const {
    for (int r = 0; r < rowCount(); ++r)
        if (this->key(r) == key) return r;
    return -1;
}

void StyleListModel::followLibrary() {
    // The library's list is replaced as a whole, already: the rows are read again.
    beginResetModel();
    // The map's keys are views into the records, so it is rebuilt from the new list together with
    // the rows.
    idCount_.clear();
    for (const UserTemplate& t : library_.items())
        ++idCount_[idKey(t)];
    endResetModel();
}

void StyleListModel::followSelection() {
    // With no rows, index(0) would be invalid, so nothing is sent. Only the two roles that depend
    // on the selection are named.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1),
                           {SubRole, Qt::AccessibleDescriptionRole});
}

// ---------------------------------------------------------------------------------------
// The delegate: a card per row.

class StyleCardDelegate : public QAbstractItemDelegate {
  public:
    // The list is the delegate's parent, so the delegate goes with it. It reads the list's hover,
    // focus, thumbnail and shown-picture state directly.
    explicit StyleCardDelegate(StyleList& list) : QAbstractItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const StyleParts parts = partsOf(option.rect.top(), option.rect.width());
        QPainter& p = *painter;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const bool hovered = list_.hoverRow_ == row;
        const bool focused = list_.hasFocus() && list_.currentIndex().row() == row;
        // The mark of the keyboard shows only while the keyboard is in use.
        const bool marked = focused && focusVisible(&list_);
        // The half-pixel inset puts the 1 px border on whole pixels inside the card.
        const QRectF box = QRectF(parts.card).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hovered ? color(Token::Ink) : color(Token::Line), 1));
        p.setBrush(color(Token::Panel));
        p.drawRoundedRect(box, kRadiusSm, kRadiusSm);
        if (marked && list_.focusPart_ == StyleList::Part::Card)
            paintFocusRing(p, box.adjusted(1, 1, -1, -1), kRadiusSm - 1);

        // The thumbnail: the style drawn as a page, in its framed box.
        const QRectF frame = QRectF(parts.thumb).adjusted(0.5, 0.5, -0.5, -0.5);
        // The frame is drawn even while the picture is not ready, so an empty thumbnail still
        // shows its box.
        p.setPen(QPen(color(Token::Line), 1));
        p.setBrush(color(Token::Bg2));
        p.drawRoundedRect(frame, 3, 3);
        const QImage picture =
            list_.thumbnails_.thumbnail(list_.model_.key(row), Page(list_.model_.record(row).data),
                                        kThumbSize - QSize(2, 2), list_.devicePixelRatioF());
        // The picture's cache key is recorded so refreshThumbnails can tell when the cache has a
        // different picture for this row. A null picture is recorded too.
        list_.shown_[row] = picture.cacheKey();
        if (!picture.isNull()) {
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
            p.setClipPath(clip);
            // One pixel in from the frame's corner, matching the 2 px taken off the requested
            // size.
            p.drawImage(QPointF(parts.thumb.topLeft()) + QPointF(1, 1), picture);
            p.restore();
        }

        const auto line = [&](const QRect& r, const QFont& font, Token ink, const QString& text) {
            p.setFont(font);
            p.setPen(color(ink));
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
        };
        line(parts.name, nameFont(), Token::Ink, index.data(Qt::DisplayRole).toString());
        line(parts.sub, subFont(), Token::Ink3, index.data(SubRole).toString());

        // The delete button: lit under the pointer or the keyboard.
        const bool hot = (hovered && list_.hoverPart_ == StyleList::Part::Delete) ||
                         (focused && list_.focusPart_ == StyleList::Part::Delete);
        // The button's background appears only when it is under the pointer or has the keyboard;
        // otherwise only the icon is drawn.
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(color(Token::Panel2));
            p.drawRoundedRect(QRectF(parts.remove), 4, 4);
        }
        paintIcon(p, "trash", QRectF(parts.remove).adjusted(4, 4, -4, -4),
                  hot ? color(Token::Accent) : color(Token::Ink3));
        if (marked && list_.focusPart_ == StyleList::Part::Delete)
            paintFocusRing(p, QRectF(parts.remove).adjusted(1, 1, -1, -1), 4);
        p.restore();
    }
    // Every card is one fixed height; the gap between cards comes from kPitch, not from this hint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kCardHeight};
    }

  private:
    StyleList& list_;
};

// ---------------------------------------------------------------------------------------
// Assistive technology: the list, a button per style that applies it, and in each a button
// that deletes it.

namespace {

// One object per card or per delete button, without a QObject of its own. It finds the list
// through a guarded pointer, so it reports itself invalid once the list is gone or its row no
// longer exists.
class StylePartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    StylePartAccessible(StyleList* list, int row, StyleList::Part part)
        : list_(list), row_(row), part_(part) {}

    bool isValid() const override { return list_ && row_ < list_->styles().rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    // A card has its delete button as its only child; the button has no children.
    int childCount() const override { return part_ == StyleList::Part::Card ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == this->child(0) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* remove = child(0);
        // Within a card, only the delete button is a child to hit; elsewhere on the card there is
        // no child.
        return remove && remove->rect().contains(x, y) ? remove : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const QModelIndex index = list_->styles().index(row_);
        if (part_ == StyleList::Part::Delete)
            return t == QAccessible::Name ? deleteName() : QString();
        if (t == QAccessible::Name) return index.data(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = list_->partRect(row_, part_);
        // Part rectangles are in viewport coordinates; accessibility wants screen coordinates.
        return {list_->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused =
            list_->hasFocus() && list_->currentIndex().row() == row_ && list_->focusPart() == part_;
        // Cards scrolled out of the inspector's view are marked invisible.
        s.invisible = !list_->viewport()->visibleRegion().intersects(list_->partRect(row_, part_));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Pressing through assistive technology sends the same signals as a click on that part.
        if (!isValid() || name != pressAction()) return;
        if (part_ == StyleList::Part::Card)
            Q_EMIT list_->applyRequested(row_);
        else
            Q_EMIT list_->deleteRequested(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<StyleList> list_;
    int row_;
    StyleList::Part part_;
};

}  // namespace

class StyleListAccessible : public QAccessibleWidget {
  public:
    explicit StyleListAccessible(StyleList* list) : QAccessibleWidget(list, QAccessible::List) {}
    // Interfaces registered for the parts are deleted along with this one.
    ~StyleListAccessible() override { forget(); }

    StyleList* list() const { return static_cast<StyleList*>(widget()); }
    int childCount() const override { return list()->styles().rowCount(); }
    QAccessibleInterface* child(int index) const override {
        return part(index, StyleList::Part::Card);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The ids are searched for the card interface the caller holds; its row is its index.
        for (const auto& [key, id] : ids_)
            if (key.second == StyleList::Part::Card &&
                QAccessible::accessibleInterface(id) == child)
                return key.first;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        StyleList::Part which;
        // Any point in a row, delete button included, gives the card; the card then answers for
        // its button.
        const int row = list()->hit(list()->viewport()->mapFromGlobal(QPoint(x, y)), &which);
        if (row < 0) return nullptr;
        return part(row, StyleList::Part::Card);
    }
    // The object for a part of a row, made when first asked for and kept until the rows
    // change.
    QAccessibleInterface* part(int row, StyleList::Part which) const {
        // A registered id is kept per row and part, so the same interface is returned on each
        // query until forget drops them all.
        if (row < 0 || row >= childCount()) return nullptr;
        const auto key = std::pair{row, which};
        if (const auto it = ids_.find(key); it != ids_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* made = new StylePartAccessible(list(), row, which);
        ids_[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    // After the rows change, a row number may name a different style, so every part object is
    // deleted and made again on demand.
    void forget() {
        for (const auto& [key, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

  private:
    mutable std::map<std::pair<int, StyleList::Part>, QAccessible::Id> ids_;
};

namespace {

QAccessibleInterface* StylePartAccessible::parent() const {
    if (!list_) return nullptr;
    // This relies on styleListFactory having made the list's interface.
    auto* owner = static_cast<StyleListAccessible*>(QAccessible::queryAccessibleInterface(list_));
    // A card's parent is the list; a delete button's parent is its card.
    return part_ == StyleList::Part::Card ? owner : owner->part(row_, StyleList::Part::Card);
}

QAccessibleInterface* StylePartAccessible::child(int index) const {
    if (!list_ || index != 0 || part_ != StyleList::Part::Card) return nullptr;
    auto* owner = static_cast<StyleListAccessible*>(QAccessible::queryAccessibleInterface(list_));
    return owner->part(row_, StyleList::Part::Delete);
}

QAccessibleInterface* styleListFactory(const QString& className, QObject* object) {
    // The name Qt asks about is the list's class name with its namespace.
    if (className == QLatin1String("velmo::ui::StyleList"))
        return new StyleListAccessible(static_cast<StyleList*>(object));
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The view

StyleList::StyleList(StyleListModel& model, ThumbnailCache& thumbnails, QWidget* parent)
    : QListView(parent), model_(model), thumbnails_(thumbnails) {
    // The factory is installed once per process, by the first list made.
    static const bool installed = [] {
        QAccessible::installFactory(styleListFactory);
        return true;
    }();
    (void)installed;
    setModel(&model_);
    setClasses(this, "tmpl-list");
    setAccessibleName(
        QCoreApplication::translate("velmo::ui::TemplateLibraryPanel", "My templates"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The inspector scrolls; the list is as tall as its cards and paints those in view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bars: updateGeometries fixes the height to all the cards, so the enclosing
    // inspector does the scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing is ever selected; the current index only records which card the keyboard is on.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    // Reached by Tab; a click applies without taking the keyboard from where it was.
    setFocusPolicy(Qt::TabFocus);
    // Tracking is needed so hover and the pointer cursor follow the mouse with no button held.
    setMouseTracking(true);
    setItemDelegate(new StyleCardDelegate(*this));
    // Only resets call modelChanged; the selection updates come through dataChanged and repaint
    // the rows.
    connect(&model_, &QAbstractItemModel::modelReset, this, &StyleList::modelChanged);
    connect(&thumbnails_, &ThumbnailCache::ready, this, &StyleList::refreshThumbnails);
    // Sets the fixed height for the rows present at start.
    updateGeometries();
}

QRect StyleList::visualRect(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    // The list never scrolls itself, so a row's place is its number times the pitch; for example,
    // row 3 starts at y 210.
    return {0, index.row() * kPitch, viewport()->width(), kCardHeight};
}

QRect StyleList::partRect(int row, Part part) const {
    const StyleParts p = partsOf(row * kPitch, viewport()->width());
    return part == Part::Card ? p.card : p.remove;
}

int StyleList::hit(QPoint pos, Part* part) const {
    // Left of the list, above it, or past its width hits nothing.
    if (pos.y() < 0 || pos.x() < 0 || pos.x() >= viewport()->width()) return -1;
    const int row = pos.y() / kPitch;
    // For example, y 135 gives row 1, and 135 - 70 = 65 falls in the gap below the card, so
    // nothing is hit. The part is written only when a row is returned.
    if (row >= model_.rowCount() || pos.y() - row * kPitch >= kCardHeight) return -1;
    *part = partRect(row, Part::Delete).contains(pos) ? Part::Delete : Part::Card;
    // Everything on the card outside the delete button counts as the card.
    return row;
}

QModelIndex StyleList::indexAt(const QPoint& point) const {
    Part part;
    const int row = hit(point, &part);
    return row < 0 ? QModelIndex() : model_.index(row);
}

void StyleList::scrollTo(const QModelIndex& index, ScrollHint) {
    // Scrolling is done on the enclosing scroll area by showFocus, which keeps the part the
    // keyboard was on.
    if (index.isValid()) showFocus(index.row(), focusPart_);
}

void StyleList::doItemsLayout() {
    // Rows are placed by their index: there is nothing to lay out.
    QAbstractItemView::doItemsLayout();
}

QSize StyleList::sizeHint() const {
    // For example, three styles ask for 210 px, the last card's 6 px gap included.
    return {QListView::sizeHint().width(), model_.rowCount() * kPitch};
}

QSize StyleList::minimumSizeHint() const {
    return {0, model_.rowCount() * kPitch};
}

void StyleList::updateGeometries() {
    QAbstractItemView::updateGeometries();
    // With no rows the list is 0 px tall; the panel then hides it anyway.
    setFixedHeight(model_.rowCount() * kPitch);
}

QModelIndex StyleList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    // For a view with no rows there is nowhere to move. Without a current card, any move goes to
    // the first one; otherwise the row is clamped to the ends.
    const int n = model_.rowCount();
    if (n == 0) return {};
    if (!currentIndex().isValid()) return model_.index(0);
    int row = currentIndex().row();
    if (action == MoveUp || action == MovePrevious) --row;
    if (action == MoveDown || action == MoveNext) ++row;
    if (action == MoveHome) row = 0;
    if (action == MoveEnd) row = n - 1;
    return model_.index(std::clamp(row, 0, n - 1));
}

void StyleList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void StyleList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    if (!current.isValid()) return;
    // The key and the row are remembered so modelChanged can put the keyboard back on the same
    // style, or at the same place, after a reset.
    currentKey_ = model_.key(current.row());
    currentRow_ = current.row();
    // The old and the new card are repainted so the focus ring moves.
    updateRow(previous.row());
    updateRow(current.row());
}

void StyleList::modelChanged() {
    // What the rows were drawn as, hovered or numbered, belongs to the rows before.
    shown_.clear();
    // Hover and a pending press are cleared so a release after a reset cannot act on a row that
    // now holds another style.
    hoverRow_ = -1;
    pressedRow_ = -1;
    // The accessibility parts are tied to row numbers, so they are dropped with the old rows.
    if (QAccessibleInterface* access = QAccessible::queryAccessibleInterface(this))
        static_cast<StyleListAccessible*>(access)->forget();
    updateGeometries();
    // The keyboard stays on its card, or where the card was when it is gone.
    const int n = model_.rowCount();
    // Example: the keyboard was on row 4 of 5 and that style was deleted. Its key is no longer
    // found, so it goes to min(4, 3) = 3, on the card part.
    if (n > 0) {
        int row = currentKey_.isEmpty() ? -1 : model_.rowOf(currentKey_);
        if (row < 0) {
            row = std::min(currentRow_, n - 1);
            focusPart_ = Part::Card;
        }
        // NoUpdate moves the current card without selecting anything.
        selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void StyleList::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
}

std::pair<int, int> StyleList::rowsShown() const {
    const QRect shown = viewport()->visibleRegion().boundingRect();
    // With nothing visible the range {0, -1} is empty, so callers' loops do not run.
    if (shown.isEmpty()) return {0, -1};
    // For example, if rows 100 to 300 are visible, rows 1 to 4 are in view.
    return {std::max(0, shown.top() / kPitch),
            std::min(model_.rowCount() - 1, shown.bottom() / kPitch)};
}

void StyleList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    // Only the rows the dirty area touches are painted; with no rows, last is -1 and nothing is
    // drawn.
    const int first = std::max(0, area.top() / kPitch);
    const int last = std::min(model_.rowCount() - 1, area.bottom() / kPitch);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_.index(row);
        option.rect = visualRect(index);
        itemDelegate()->paint(&painter, option, index);
    }
}

void StyleList::updateRow(int row) {
    // Row -1, used for no hover or no current card, repaints nothing.
    if (row >= 0 && row < model_.rowCount()) viewport()->update(visualRect(model_.index(row)));
}

void StyleList::refreshThumbnails() {
    // Only the cards the window shows paint, so only they can be waiting for a picture.
    const auto [first, last] = rowsShown();
    // The cache is asked again, and a row repaints only when its picture's key differs from the
    // one it was drawn with.
    for (int row = first; row <= last; ++row) {
        const auto shown = shown_.find(row);
        const QImage now = thumbnails_.thumbnail(model_.key(row), Page(model_.record(row).data),
                                                 kThumbSize - QSize(2, 2), devicePixelRatioF());
        if (shown == shown_.end() || shown->second != now.cacheKey()) updateRow(row);
    }
    // The record of drawn pictures is trimmed to the visible rows once it grows past four times
    // their number plus 16; with 5 rows in view, that is past 36 entries.
    if (shown_.size() > static_cast<std::size_t>(4 * (last - first + 1) + 16))
        for (auto it = shown_.begin(); it != shown_.end();)
            it = it->first < first || it->first > last ? shown_.erase(it) : std::next(it);
}

void StyleList::setHover(int row, Part part) {
    // Pointer moves within one part change nothing and repaint nothing.
    if (row == hoverRow_ && part == hoverPart_) return;
    updateRow(hoverRow_);
    hoverRow_ = row;
    hoverPart_ = part;
    updateRow(row);
    if (row >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

bool StyleList::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Leave:
            // Leaving the viewport clears the hover, which also restores the cursor.
            setHover(-1, Part::Card);
            break;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            Part part;
            const int row = hit(help->pos(), &part);
            // Only the delete button has a tooltip. Its rectangle keeps the tip up while the
            // pointer stays on the button, and the event is taken either way.
            if (row >= 0 && part == Part::Delete)
                QToolTip::showText(help->globalPos(), deleteName(), viewport(),
                                   partRect(row, part));
            else
                QToolTip::hideText();
            return true;
        }
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

void StyleList::mousePressEvent(QMouseEvent* event) {
    Part part;
    const int row = hit(event->position().toPoint(), &part);
    // A press with another button, or outside every card, is passed on to the parent. The base
    // class's press handling never runs, so a click does not move the current card.
    if (event->button() != Qt::LeftButton || row < 0) {
        event->ignore();
        return;
    }
    pressedRow_ = row;
    pressedPart_ = part;
}

void StyleList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click counts as a press, so its release also applies or
    // deletes.
    mousePressEvent(event);
}

void StyleList::mouseMoveEvent(QMouseEvent* event) {
    Part part = Part::Card;
    const int row = hit(event->position().toPoint(), &part);
    setHover(row, part);
}

void StyleList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressedRow_ < 0) return;
    Part part;
    const int row = hit(event->position().toPoint(), &part);
    // The press is consumed whatever happens next.
    const int pressed = std::exchange(pressedRow_, -1);
    // A click on the delete button stops there: the style is not applied.
    if (row != pressed || part != pressedPart_) return;
    // Only a release on the same row and part as its press acts.
    if (part == Part::Delete)
        Q_EMIT deleteRequested(row);
    else
        Q_EMIT applyRequested(row);
}

void StyleList::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is allowed so the keypad's Enter works like Return.
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    // The key acts on whichever part has the keyboard: the delete button or the card.
    if (press && plain && currentIndex().isValid()) {
        if (focusPart_ == Part::Delete)
            Q_EMIT deleteRequested(currentIndex().row());
        else
            Q_EMIT applyRequested(currentIndex().row());
        return;
    }
    // The arrows go from card to card.
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    // At the first or last card the arrow is taken but does nothing, and the keyboard always lands
    // on a card, not its button.
    if (step != 0 && plain && currentIndex().isValid()) {
        const int row = currentIndex().row() + step;
        if (row >= 0 && row < model_.rowCount()) showFocus(row, Part::Card);
        return;
    }
    // Paging keys reach the inspector, which scrolls.
    QWidget::keyPressEvent(event);
}

void StyleList::showFocus(int row, Part part) {
    // The part is set before the current index changes, so the repaint from currentChanged draws
    // the ring on that part.
    focusPart_ = part;
    selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::NoUpdate);
    updateRow(row);
    // The inspector scrolls to the card the keyboard is on.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // The nearest enclosing scroll area is used. The margin of half a card plus a gap
            // around the card's centre brings the whole card and its gap into view.
            if (!area->widget()) break;
            const QRect r = partRect(row, Part::Card);
            const QPoint centre = viewport()->mapTo(area->widget(), r.center());
            area->ensureVisible(centre.x(), centre.y(), 0, kCardHeight / 2 + kCardGap);
            break;
        }
    // Assistive technology hears of the move only while the list has the keyboard focus.
    if (QAccessible::isActive() && hasFocus()) {
        if (QAccessibleInterface* access = QAccessible::queryAccessibleInterface(this)) {
            QAccessibleEvent focus(static_cast<StyleListAccessible*>(access)->part(row, part),
                                   QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void StyleList::focusInEvent(QFocusEvent* event) {
    QAbstractItemView::focusInEvent(event);
    const int n = model_.rowCount();
    // An empty list takes the focus without marking anything. Otherwise Tab starts at the first
    // card, Shift-Tab at the last delete button, and any other reason returns to the current card
    // and part, or to the first card.
    if (n == 0) return;
    // Tab comes to the first card, Shift-Tab to the last delete button.
    if (event->reason() == Qt::TabFocusReason)
        showFocus(0, Part::Card);
    else if (event->reason() == Qt::BacktabFocusReason)
        showFocus(n - 1, Part::Delete);
    else
        showFocus(currentIndex().isValid() ? currentIndex().row() : 0, focusPart_);
}

void StyleList::focusOutEvent(QFocusEvent* event) {
    QAbstractItemView::focusOutEvent(event);
    // The current card is repainted so its focus ring disappears.
    updateRow(currentIndex().row());
}

bool StyleList::focusNextPrevChild(bool next) {
    // Card, its delete button, the next card: past either end the focus leaves the list.
    if (hasFocus() && currentIndex().isValid()) {
        // Parts are numbered two per row. For example, with three rows, row 1's delete button is 3
        // and Tab goes to 4, row 2's card; from 5, the step to 6 leaves the list.
        const int at = 2 * currentIndex().row() + (focusPart_ == Part::Delete ? 1 : 0);
        const int to = at + (next ? 1 : -1);
        if (to >= 0 && to < 2 * model_.rowCount()) {
            showFocus(to / 2, to % 2 ? Part::Delete : Part::Card);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// ---------------------------------------------------------------------------------------
// The panel

TemplateLibraryPanel::TemplateLibraryPanel(EditorDocument& document, ThumbnailCache& thumbnails,
                                           QWidget* parent)
    : QWidget(parent), document_(document), store_(document.store()), library_(document.library()) {
    // The model is made before the list, whose constructor installs it as its model.
    setClasses(this, "template-library");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* section = new Section(tr("My templates"), false, this);
    section->setHeadingGap(12 - 4);
    QVBoxLayout* body = section->body();
    auto* intro = paragraph(
        tr("Saved page styles (type, parameters, ink, paper). Apply them to the selected page. "
           "Save them from the <i>Page</i> tab; they persist across projects."),
        1.45, section);
    setClasses(intro, "tmpl-intro");
    body->addWidget(intro);
    body->addSpacing(12);
    empty_ = paragraph(tr("No templates yet.<br>Use \u00ABSave as template\u00BB in the "
                          "<i>Page</i> tab."),
                       1.5, section, true);
    setClasses(empty_, "tmpl-empty");
    empty_->setContentsMargins(0, 8, 0, 8);
    body->addWidget(empty_);
    model_ = new StyleListModel(library_, store_, this);
    list_ = new StyleList(*model_, thumbnails, section);
    body->addWidget(list_);
    column->addWidget(section);
    column->addStretch(1);

    connect(list_, &StyleList::applyRequested, this,
            [this](int row) { apply(model_->record(row)); });
    connect(list_, &StyleList::deleteRequested, this,
            [this](int row) { removeTemplate(model_->record(row).id()); });
    // Any library change rebuilds the rows; changes to pages or the selection only update the
    // cards' second lines.
    librarySubscription_ = library_.subscribe([this] { follow(); });
    storeSubscription_ = store_.subscribe([this](const StoreChange& change) {
        if (change.has(ProjectStore::PagesChanged | ProjectStore::SelectionChanged))
            model_->followSelection();
    });
    // The first follow fills the list from the library as it stands; the reload after it may
    // change the list, and then the subscription follows again.
    follow();
    // Styles another program stored since the library was last read.
    library_.reload();
}

TemplateLibraryPanel::~TemplateLibraryPanel() = default;

bool TemplateLibraryPanel::event(QEvent* event) {
    // Coming back to the window, perhaps from a terminal that imported styles.
    if (event->type() == QEvent::WindowActivate) library_.reload();
    // A reload on each activation picks up styles stored while the window was in the background.
    return QWidget::event(event);
}

void TemplateLibraryPanel::follow() {
    model_->followLibrary();
    const bool any = model_->rowCount() > 0;
    // Exactly one of the empty note and the list is shown, depending on whether there are styles.
    empty_->setVisible(!any);
    list_->setVisible(any);
}

void TemplateLibraryPanel::apply(const UserTemplate& record) {
    // The document applies the style and deletes it by id; the panel only passes the request on.
    document_.applyStyle(record);
}

void TemplateLibraryPanel::removeTemplate(const std::string& id) {
    document_.deleteStyle(id);
}

}  // namespace velmo::ui
