#include "ui/page_list.hpp"

#include "ui/accessibility.hpp"
#include "ui/page_card.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace velmo::ui {

namespace {

constexpr int kCardGap = 6;
// Card widgets hold the selection ring round their box, so they start that much earlier
// and stand that much closer.
constexpr int kInset = kPadSm - PageCard::kRing;
constexpr int kPitch = PageCard::kHeight + kCardGap;
static_assert(kCardGap >= 2 * PageCard::kRing, "rings of neighbouring cards must not overlap");
// How near the list's top or bottom edge a drag scrolls it, and how fast at most.
constexpr int kAutoScrollZone = 32;
constexpr int kAutoScrollTickMs = 16;
// How long the cards still to be made may hold up the editor at a time.
constexpr int kMakeBudgetMs = 8;

// Pages are matched to cards by id; pages without one share a key of their own.
std::string cardKey(const Page& page) {
    const auto id = page.id();
    return id ? "#" + *id : std::string("-");
}

// The widget that follows `w` and its children in the window's tab order.
QWidget* nextAfter(QWidget* w) {
    QWidget* next = w->nextInFocusChain();
    while (next != w && w->isAncestorOf(next))
        next = next->nextInFocusChain();
    return next;
}

}  // namespace

PageList::PageList(EditorDocument& document, ThumbnailCache& thumbnails, QWidget* parent)
    : QScrollArea(parent), document_(document), store_(document.store()), thumbnails_(thumbnails) {
    setClasses(this, "pages-list");
    setAccessibleRole(this, QAccessible::List);
    setAccessibleName("Pages");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cards take the focus, not the list around them.
    setFocusPolicy(Qt::NoFocus);

    body_ = new QWidget;
    body_->setObjectName("pages-list-body");
    setWidget(body_);
    body_->installEventFilter(this);
    // New widgets join the end of the window's tab order; the cards are put after this
    // one, made with the list and never shown, so that they come between what precedes
    // the list and what follows it.
    tabAnchor_ = new QWidget(body_);
    tabAnchor_->setFocusPolicy(Qt::TabFocus);
    tabAnchor_->hide();

    makeLater_.setSingleShot(true);
    makeLater_.setInterval(0);
    connect(&makeLater_, &QTimer::timeout, this, &PageList::makeSomeCards);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageList::makeCardsInView);
    autoScroll_.setInterval(kAutoScrollTickMs);
    connect(&autoScroll_, &QTimer::timeout, this, &PageList::autoScroll);
    connect(&thumbnails_, &ThumbnailCache::ready, this, &PageList::refreshThumbnails);

    rebuild();
    subscription_ = store_.subscribe([this](const StoreChange& change) { changed(change); });
}

PageList::~PageList() = default;

void PageList::changed(const StoreChange& change) {
    const bool hadFocus = hasFocusedCard();
    const bool moved = change.has(ProjectStore::SelectionChanged);
    if (change.has(ProjectStore::PagesChanged)) {
        if (change.structure) {
            // Indices of a drag under way name other pages now.
            endDrag();
            rebuild();
        } else {
            const auto& pages = store_.pages();
            // Only the cards of the pages that changed; a card still to be made reads its
            // page when it is.
            for (const int i : change.updated) {
                const auto at = static_cast<std::size_t>(i);
                if (i >= 0 && at < cards_.size() && at < pages.size() && cards_[at])
                    cards_[at]->setPage(pages[at], i);
            }
        }
    }
    if (moved || change.structure) {
        PageCard* selected = card(markSelection());
        if (!selected) return;
        // The view goes with a selection that moves, not with pages that move around it.
        if (moved && isVisible()) ensureWidgetVisible(selected, 0, kInset);
        // So does the keyboard focus, when it was on a card, or on one that is gone.
        if (hadFocus && (moved || !hasFocusedCard()) && !selected->hasFocus())
            selected->setFocus(Qt::OtherFocusReason);
    }
}

void PageList::rebuild() {
    const auto& pages = store_.pages();
    // The cards of pages still there are kept, with their pictures; pages that share an id
    // take that id's cards in their order.
    std::unordered_map<std::string, std::deque<PageCard*>> unused;
    for (PageCard* c : cards_)
        if (c) unused[cardKey(c->page())].push_back(c);
    std::vector<PageCard*> next(pages.size(), nullptr);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto spare = unused.find(cardKey(pages[i]));
        if (spare == unused.end() || spare->second.empty()) continue;
        next[i] = spare->second.front();
        spare->second.pop_front();
        next[i]->setPage(pages[i], static_cast<int>(i));
    }
    for (auto& [key, spare] : unused)
        for (PageCard* c : spare) {
            thumbnails_.forget(c->thumbnailSlot());
            // The card may be handling the very event that removed its page.
            c->hide();
            c->deleteLater();
        }
    cards_ = std::move(next);

    // Tab goes through the cards in their order.
    QWidget* before = tabAnchor_;
    for (PageCard* c : cards_) {
        if (!c) continue;
        if (nextAfter(before) != c) setTabOrder(before, c);
        before = c;
    }
    layoutCards();
    makeCardsInView();
    if (std::find(cards_.begin(), cards_.end(), nullptr) != cards_.end()) makeLater_.start();
}

PageCard* PageList::card(int idx) {
    const auto& pages = store_.pages();
    if (idx < 0 || idx >= static_cast<int>(cards_.size()) || idx >= static_cast<int>(pages.size()))
        return nullptr;
    PageCard*& slot = cards_[static_cast<std::size_t>(idx)];
    if (slot) return slot;
    auto* c = new PageCard(thumbnails_, body_);
    connect(c, &PageCard::clicked, this, [this](PageCard* card) {
        // A page without an id cannot be told apart from the others by the store.
        if (const auto id = card->page().id()) document_.select(*id);
    });
    connect(c, &PageCard::dragStarted, this, &PageList::dragStarted);
    connect(c, &PageCard::dragMoved, this, [this](PageCard*, QPoint at) { dragMoved(at); });
    connect(c, &PageCard::dragReleased, this, [this](PageCard*, QPoint at) { dragReleased(at); });
    connect(c, &PageCard::dragCancelled, this, [this] { endDrag(); });
    c->setPage(pages[static_cast<std::size_t>(idx)], idx);
    c->setSelected(isSelected(idx));
    c->setDragOver(idx == dragOver_ && idx != dragFrom_);
    c->setGeometry(cardGeometry(idx));
    QWidget* before = tabAnchor_;
    for (int j = idx - 1; j >= 0; --j)
        if (cards_[static_cast<std::size_t>(j)]) {
            before = cards_[static_cast<std::size_t>(j)];
            break;
        }
    setTabOrder(before, c);
    c->show();
    slot = c;
    return c;
}

std::pair<int, int> PageList::rangeInView() const {
    const int n = static_cast<int>(cards_.size());
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    return {std::max(0, (top - kInset) / kPitch), std::min(n - 1, (bottom - kInset) / kPitch)};
}

void PageList::makeCardsInView() {
    // One more on each side, so that a step of the arrows or the wheel finds it made.
    const auto [first, last] = rangeInView();
    for (int i = first - 1; i <= last + 1; ++i)
        card(i);
}

void PageList::makeSomeCards() {
    // A few milliseconds a turn, so that the editor keeps answering meanwhile.
    QElapsedTimer spent;
    spent.start();
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) {
        if (cards_[static_cast<std::size_t>(i)]) continue;
        if (spent.elapsed() >= kMakeBudgetMs) {
            makeLater_.start();
            return;
        }
        card(i);
    }
}

QRect PageList::cardGeometry(int idx) const {
    return {kInset, kInset + idx * kPitch, std::max(0, body_->width() - 2 * kInset),
            PageCard::kHeight + 2 * PageCard::kRing};
}

void PageList::layoutCards() {
    const int n = static_cast<int>(cards_.size());
    body_->setMinimumHeight(n == 0 ? 0 : 2 * kPadSm + n * kPitch - kCardGap);
    // Let the scroll area take the new height now, so that what follows sees it.
    QEvent request(QEvent::LayoutRequest);
    QApplication::sendEvent(this, &request);
    placeCards();
}

void PageList::placeCards() {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i]) cards_[i]->setGeometry(cardGeometry(static_cast<int>(i)));
}

void PageList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeCards();
    makeCardsInView();
}

bool PageList::eventFilter(QObject* watched, QEvent* event) {
    // The body is as wide as the list less its scroll bar, when one shows.
    if (watched == body_ && event->type() == QEvent::Resize) placeCards();
    return QScrollArea::eventFilter(watched, event);
}

bool PageList::focusNextPrevChild(bool next) {
    // From card to card in page order, making the next one when it is still to come.
    const auto* focused = qobject_cast<const PageCard*>(QApplication::focusWidget());
    if (focused && focused->parentWidget() == body_) {
        if (PageCard* c = card(focused->idx() + (next ? 1 : -1))) {
            c->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            ensureWidgetVisible(c, 0, kInset);
            return true;
        }
    }
    return QScrollArea::focusNextPrevChild(next);
}

bool PageList::hasFocusedCard() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && body_->isAncestorOf(focus);
}

bool PageList::isSelected(int idx) const {
    const auto& selId = store_.selId();
    return selId && store_.pages()[static_cast<std::size_t>(idx)].id() == selId;
}

int PageList::markSelection() {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i]) cards_[i]->setSelected(isSelected(static_cast<int>(i)));
    return store_.selIdx();
}

void PageList::refreshThumbnails() {
    if (!isVisible()) return;
    // Only the cards in view paint, so only they can be waiting for a picture.
    const auto [first, last] = rangeInView();
    for (int i = first; i <= last; ++i)
        if (PageCard* c = cards_[static_cast<std::size_t>(i)]) c->refreshThumbnail();
}

PageCard* PageList::cardAt(QPoint globalPos) {
    if (!viewport()->rect().contains(viewport()->mapFromGlobal(globalPos))) return nullptr;
    const QPoint at = body_->mapFromGlobal(globalPos);
    if (at.y() < kInset) return nullptr;
    PageCard* c = card((at.y() - kInset) / kPitch);
    return c && c->box().contains(c->mapFrom(body_, at)) ? c : nullptr;
}

void PageList::dragStarted(PageCard* card) {
    dragFrom_ = card->idx();
    dragOver_ = -1;
}

void PageList::dragMoved(QPoint globalPos) {
    if (dragFrom_ < 0) return;
    dragPos_ = globalPos;
    // The mark stays on the last card passed over: the gaps and the world outside the list
    // leave it where it is.
    if (PageCard* c = cardAt(globalPos)) setDragOver(c->idx());

    const QPoint at = viewport()->mapFromGlobal(globalPos);
    const int h = viewport()->height();
    autoScrollStep_ = 0;
    if (at.x() >= 0 && at.x() < viewport()->width() && at.y() >= 0 && at.y() < h) {
        if (at.y() < kAutoScrollZone)
            autoScrollStep_ = -(kAutoScrollZone - at.y()) / 2 - 1;
        else if (at.y() >= h - kAutoScrollZone)
            autoScrollStep_ = (at.y() - (h - kAutoScrollZone)) / 2 + 1;
    }
    if (autoScrollStep_ == 0)
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start();
}

void PageList::autoScroll() {
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + autoScrollStep_);
    if (bar->value() == before) return;
    if (PageCard* c = cardAt(dragPos_)) setDragOver(c->idx());
}

void PageList::dragReleased(QPoint globalPos) {
    if (dragFrom_ < 0) return;
    const int from = dragFrom_;
    const PageCard* target = cardAt(globalPos);
    const int to = target ? target->idx() : -1;
    endDrag();
    // Dropped outside every card, or on the card it came from: nothing moves.
    if (to < 0 || to == from) return;
    document_.movePage(from, to);
}

void PageList::endDrag() {
    setDragOver(-1);
    dragFrom_ = -1;
    autoScroll_.stop();
}

void PageList::setDragOver(int idx) {
    const int n = static_cast<int>(cards_.size());
    if (dragOver_ >= 0 && dragOver_ < n && cards_[static_cast<std::size_t>(dragOver_)])
        cards_[static_cast<std::size_t>(dragOver_)]->setDragOver(false);
    dragOver_ = idx;
    if (idx >= 0 && idx < n && idx != dragFrom_ && cards_[static_cast<std::size_t>(idx)])
        cards_[static_cast<std::size_t>(idx)]->setDragOver(true);
}

}  // namespace velmo::ui
