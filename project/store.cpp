/*
 * Holds the editor's project state (the page list, the current page's id, the sorted selected ids
 * and the file name) and tells observers what each edit changed. Every edit builds a new value and
 * hands it to setPages, setSelection or setFilename, which drop an unchanged value and otherwise
 * mark a bit in pending_ through changed. With batchDepth_ at zero, changed flushes at once; while
 * a Batch is open the bits gather, so an edit's pages and selection reach observers as one change.
 * flush diffs the list from before the first page change with the current one through
 * comparePages, and adds the label, gesture and flags gathered meanwhile.
 */
#include "project/store.hpp"

#include "project/page_rules.hpp"

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>

namespace velmo {

ProjectStore::ProjectStore(Project project)
    : pages_(std::move(project.pages)), filename_(std::move(project.filename)) {
    // The first page is current and the only one selected; an empty project starts with nothing
    // selected.
    if (!pages_.empty()) selId_ = pages_.front().id();
    if (selId_) selection_ = {*selId_};
}

int ProjectStore::selIdx() const {
    if (!selId_) return -1;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].id() == selId_) return static_cast<int>(i);
    return -1;
}

const Page* ProjectStore::selected() const {
    const int i = selIdx();
    return i < 0 ? nullptr : &pages_[static_cast<std::size_t>(i)];
}

void ProjectStore::setFilename(std::string name) {
    if (name == filename_) return;
    filename_ = std::move(name);
    changed(FilenameChanged);
}

bool ProjectStore::isSelected(const std::string& id) const {
    // Binary search holds because setSelection keeps selection_ sorted and without repeats.
    return std::binary_search(selection_.begin(), selection_.end(), id);
}

std::vector<int> ProjectStore::selectedRows() const {
    std::vector<int> rows;
    if (selection_.empty()) return rows;
    // Rows come out in ascending page order, so front() is the first selected row and back() the
    // last, which the edits below rely on.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const auto id = pages_[i].id();
        if (id && isSelected(*id)) rows.push_back(static_cast<int>(i));
    }
    return rows;
}

void ProjectStore::select(std::optional<std::string> id) {
    setSelection(std::move(id));
}

void ProjectStore::selectPages(std::optional<std::string> current, std::vector<std::string> ids) {
    setSelection(std::move(current), std::move(ids));
}

void ProjectStore::updatePages(const std::vector<Page>& pages) {
    std::unordered_map<std::string, const Page*> byId;
    for (const Page& p : pages)
        if (const auto id = p.id()) byId[*id] = &p;
    // Given pages without an id are skipped, and ids the project lacks change nothing; of two
    // given pages with one id, the later wins because it overwrites the map entry.
    if (byId.empty()) return;
    std::vector<Page> next = pages_;
    for (Page& p : next)
        if (const auto id = p.id())
            if (const auto it = byId.find(*id); it != byId.end()) p = *it->second;
    setPages(std::move(next));
}

void ProjectStore::deleteSelected() {
    const std::vector<int> rows = selectedRows();
    // Deleting every page is refused, so at least one page stays.
    if (rows.empty() || rows.size() >= pages_.size()) return;
    std::vector<Page> next;
    next.reserve(pages_.size() - rows.size());
    for (const Page& p : pages_) {
        const auto id = p.id();
        if (!id || !isSelected(*id)) next.push_back(p);
    }
    if (next.empty()) return;
    // The new current page is the one now at the first deleted row, or the last page when the
    // deletion reached the end: five pages with rows 3 and 4 selected leave three, and row 2
    // becomes current.
    const int pos = std::min(rows.front(), static_cast<int>(next.size()) - 1);
    const std::optional<std::string> newSel = next[static_cast<std::size_t>(pos)].id();
    Batch batch(*this);
    setPages(std::move(next));
    setSelection(newSel);
}

void ProjectStore::duplicateSelected() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || pages_.size() + rows.size() > kMaxDocumentPages) return;
    std::vector<Page> copies;
    copies.reserve(rows.size());
    std::vector<std::string> ids;
    std::optional<std::string> current;
    for (const int r : rows) {
        Page copy = pages_[static_cast<std::size_t>(r)];
        const std::string id = newId();
        // The copy of the current page becomes current; when the current page was not selected,
        // the first copy does.
        if (copy.id() == selId_) current = id;
        copy.set("id", id);
        copies.push_back(std::move(copy));
        ids.push_back(id);
    }
    std::vector<Page> next = pages_;
    // The copies go in one block after the last selected row: with rows 1 and 3 selected, they
    // land at rows 4 and 5.
    next.insert(next.begin() + rows.back() + 1, std::make_move_iterator(copies.begin()),
                std::make_move_iterator(copies.end()));
    if (!current) current = ids.front();
    Batch batch(*this);
    setPages(std::move(next));
    setSelection(std::move(current), std::move(ids));
}

void ProjectStore::moveSelected(int delta) {
    const std::vector<int> rows = selectedRows();
    const int n = static_cast<int>(pages_.size());
    // Only steps of one are taken, and a selection touching the end it moves toward stays put, so
    // the gaps between selected pages are kept.
    if (rows.empty() || (delta != -1 && delta != 1)) return;
    if ((delta < 0 && rows.front() == 0) || (delta > 0 && rows.back() == n - 1)) return;
    // When rows 2 and 3 move up, swapping 1 with 2 and then 2 with 3 carries the page from row 1
    // down to row 3.
    std::vector<Page> next = pages_;
    // Each selected page trades places with its neighbour, nearest the end it moves to
    // first, so that a run of selected pages moves as one.
    if (delta < 0)
        for (const int r : rows)
            std::swap(next[static_cast<std::size_t>(r - 1)], next[static_cast<std::size_t>(r)]);
    else
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            std::swap(next[static_cast<std::size_t>(*it)], next[static_cast<std::size_t>(*it + 1)]);
    setPages(std::move(next));
}

void ProjectStore::moveSelectionTo(int from, int to) {
    const int n = static_cast<int>(pages_.size());
    if (from == to || from < 0 || from >= n || to < 0 || to >= n) return;
    const auto isSel = [this](const Page& p) {
        const auto id = p.id();
        return id && isSelected(*id);
    };
    // One page dragged, alone or the only one selected, moves as reorder moves it.
    if (!isSel(pages_[static_cast<std::size_t>(from)]) || selection_.size() <= 1)
        return reorder(from, to);
    // Dropping a selected block onto one of its own pages does nothing.
    if (isSel(pages_[static_cast<std::size_t>(to)])) return;
    std::vector<Page> moving, rest;
    int target = -1;
    // The pages split into the selected ones, in order, and the rest; target is the place, within
    // the rest, of the page at `to`.
    for (int i = 0; i < n; ++i) {
        const Page& p = pages_[static_cast<std::size_t>(i)];
        if (i == to) target = static_cast<int>(rest.size());
        (isSel(p) ? moving : rest).push_back(p);
    }
    // Moving down inserts after the target page and moving up inserts before it: A B C D E with B
    // and C selected, dragged from 1 to 3, gives rest A D E, target 1, insertion at 2, and A D B C
    // E.
    const int at = to > from ? target + 1 : target;
    rest.insert(rest.begin() + at, std::make_move_iterator(moving.begin()),
                std::make_move_iterator(moving.end()));
    setPages(std::move(rest));
}

bool ProjectStore::insertPages(std::vector<Page> pages, int at) {
    if (pages.empty() || pages_.size() + pages.size() > kMaxDocumentPages) return false;
    std::vector<std::string> ids;
    for (const Page& p : pages)
        if (const auto id = p.id()) ids.push_back(*id);
    // The first inserted page becomes current, and every inserted page with an id is selected.
    const std::optional<std::string> current = pages.front().id();
    std::vector<Page> next = pages_;
    // A negative position puts the pages first, and one past the end appends them.
    const auto pos = static_cast<std::size_t>(std::clamp(at, 0, static_cast<int>(next.size())));
    next.insert(next.begin() + static_cast<std::ptrdiff_t>(pos),
                std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
    Batch batch(*this);
    setPages(std::move(next));
    setSelection(current, std::move(ids));
    return true;
}

void ProjectStore::updatePage(const Page& page) {
    const auto id = page.id();
    if (!id) return;
    std::vector<Page> next = pages_;
    for (Page& p : next)
        if (p.id() == id) p = page;
    setPages(std::move(next));
}

void ProjectStore::setParam(const std::string& key, const Json& value) {
    const Page* sel = selected();
    if (!sel) return;
    Page copy = *sel;
    Json params = copy.params();
    params[key] = value;
    copy.set("params", std::move(params));
    updatePage(copy);
}

void ProjectStore::addPage(const std::string& templateId) {
    if (pages_.size() >= kMaxDocumentPages) return;
    const Page* sel = selected();
    Json overrides = Json::object();
    // A member the selected page lacks (absent or null) takes the default; any other value,
    // a zero weight included, is carried over.
    for (const auto& [key, value] : newPageDefaults().items()) {
        const bool carried = sel && sel->has(key) && !sel->data().at(key).is_null();
        overrides[key] = carried ? sel->data().at(key) : value;
    }
    auto page = makePage(templateId, overrides);
    if (!page) return;
    const std::optional<std::string> newSel = page->id();
    std::vector<Page> next = pages_;
    const int i = selIdx();
    // The new page follows the current one, or goes last when no page is current.
    next.insert(i < 0 ? next.end() : next.begin() + i + 1, std::move(*page));
    Batch batch(*this);
    setPages(std::move(next));
    setSelection(newSel);
}

void ProjectStore::duplicatePage() {
    const int i = selIdx();
    if (i < 0 || pages_.size() >= kMaxDocumentPages) return;
    Page copy = pages_[static_cast<std::size_t>(i)];
    const std::string id = newId();
    copy.set("id", id);
    std::vector<Page> next = pages_;
    next.insert(next.begin() + i + 1, std::move(copy));
    Batch batch(*this);
    setPages(std::move(next));
    setSelection(id);
}

void ProjectStore::deletePage() {
    const int i = selIdx();
    if (i < 0 || pages_.size() <= 1) return;
    const int n = static_cast<int>(pages_.size());
    const auto id = selId_;
    std::vector<Page> next;
    for (const Page& p : pages_)
        if (p.id() != id) next.push_back(p);
    // The page that followed becomes current, or the new last page when the deleted one was last:
    // with three pages and row 2 deleted, row 1 becomes current.
    const int pos = std::min(i, n - 2);
    std::optional<std::string> newSel;
    if (pos >= 0 && pos < static_cast<int>(next.size()))
        newSel = next[static_cast<std::size_t>(pos)].id();
    Batch batch(*this);
    setPages(std::move(next));
    setSelection(newSel);
}

void ProjectStore::reorder(int from, int to) {
    const int n = static_cast<int>(pages_.size());
    // Positions outside the list are not the page list's to give; ignore them.
    if (from == to || from < 0 || from >= n || to < 0) return;
    std::vector<Page> next = pages_;
    Page moved = std::move(next[static_cast<std::size_t>(from)]);
    next.erase(next.begin() + from);
    // A `to` past the end is clamped, so the page goes last.
    next.insert(next.begin() + std::min(to, n - 1), std::move(moved));
    setPages(std::move(next));
}

void ProjectStore::applyPreset(const Preset& preset) {
    std::vector<Page> next = expandPreset(preset);
    std::optional<std::string> newSel = next.empty() ? std::nullopt : next.front().id();
    Batch batch(*this);
    // Set inside the batch so that the change flushed for this edit says it replaces the project;
    // flush clears the flag again.
    pendingReplaces_ = true;
    setPages(std::move(next));
    setSelection(std::move(newSel));
}

void ProjectStore::loadProject(Project project) {
    std::optional<std::string> newSel =
        project.pages.empty() ? std::nullopt : project.pages.front().id();
    Batch batch(*this);
    pendingReplaces_ = true;
    setPages(std::move(project.pages));
    setSelection(std::move(newSel));
    // The file name changes within the same batch, so observers see pages, selection and name as
    // one change.
    setFilename(std::move(project.filename));
}

void ProjectStore::newProject() {
    std::vector<Page> next = newProjectPages(nullptr);
    std::optional<std::string> newSel = next.front().id();
    Batch batch(*this);
    pendingReplaces_ = true;
    setPages(std::move(next));
    setSelection(std::move(newSel));
    setFilename(std::string(kDefaultProjectName));
}

void ProjectStore::setHandle(const std::string& key, double x, double y) {
    const Page* sel = selected();
    if (!sel) return;
    if (auto moved = withHandle(*sel, key, x, y)) updatePage(*moved);
}

Subscription ProjectStore::subscribe(Observer observer, bool first) const {
    return observers_.subscribe(std::move(observer), first);
}

void ProjectStore::setPages(std::vector<Page> pages) {
    if (pages == pages_) return;
    // The list from before the first page change since the last flush is kept, so a batch of
    // several page edits is diffed from its start to its end.
    if (!(pending_ & PagesChanged)) pagesBefore_ = pages_;
    pages_ = std::move(pages);
    changed(PagesChanged);
}

void ProjectStore::setSelection(std::optional<std::string> id) {
    std::vector<std::string> ids;
    if (id) ids.push_back(*id);
    setSelection(std::move(id), std::move(ids));
}

void ProjectStore::setSelection(std::optional<std::string> current, std::vector<std::string> ids) {
    // No current page empties the selection; otherwise the current id is always among the selected
    // ones.
    if (!current) {
        ids.clear();
    } else {
        ids.push_back(*current);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (current == selId_ && ids == selection_) return;
    selId_ = std::move(current);
    selection_ = std::move(ids);
    changed(SelectionChanged);
}

void ProjectStore::changed(unsigned what) {
    pending_ |= what;
    // Changes made while unrecorded_ is above zero mark the whole pending change as unrecorded.
    if (unrecorded_ > 0) pendingUnrecorded_ = true;
    if (batchDepth_ == 0) flush();
}

int ProjectStore::beginGesture(std::string mergeKey, std::string label) {
    // Each gesture gets a number one above the last one given, and a gesture_ of 0 means no
    // gesture is open.
    gesture_ = ++lastGesture_;
    gestureKey_ = std::move(mergeKey);
    gestureLabel_ = std::move(label);
    return gesture_;
}

void ProjectStore::endGesture() {
    gesture_ = 0;
    gestureKey_.clear();
    gestureLabel_.clear();
}

void ProjectStore::endGesture(int gesture) {
    // An end for a gesture that is no longer the open one is ignored, so it cannot close a newer
    // gesture.
    if (gesture == gesture_) endGesture();
}

void ProjectStore::restore(ProjectState state) {
    Unrecorded silently(*this);
    setPages(std::move(state.pages));
    setSelection(std::move(state.selId), std::move(state.selection));
    setFilename(std::move(state.filename));
}

void ProjectStore::flush() {
    const unsigned what = pending_;
    // All pending state is taken and cleared before the early return, so a flush that found
    // nothing to tell leaves no label, key or flag for the next one.
    pending_ = 0;
    std::string label = std::exchange(label_, std::string());
    const std::string key = std::exchange(mergeKey_, std::string());
    const bool unrecorded = std::exchange(pendingUnrecorded_, false);
    const bool replaces = std::exchange(pendingReplaces_, false);
    if (what == 0) return;
    StoreChange change;
    if (what & PagesChanged) change = comparePages(pagesBefore_, pages_);
    pagesBefore_.clear();
    const bool unnamed = label.empty() && key.empty();
    // A change joins the open gesture when it carries no label or key of its own, or when its
    // merge key equals the gesture's; it then takes the gesture's label and number.
    const bool ofGesture = gesture_ != 0 && (unnamed || (!key.empty() && key == gestureKey_));
    change.label = ofGesture ? gestureLabel_ : std::move(label);
    change.gesture = ofGesture ? gesture_ : 0;
    change.recorded = !unrecorded;
    change.replacesProject = replaces;
    // A batch may have changed the pages and changed them back.
    change.what = (change.what & PagesChanged) | (what & ~unsigned(PagesChanged));
    if (change.what) observers_.notify(change);
}

namespace {

std::string idOf(const Page& p) {
    return p.id().value_or(std::string());
}

// What changed between two lists, every page read.
StoreChange compareAll(const std::vector<Page>& before, const std::vector<Page>& after,
                       std::size_t offset) {
    StoreChange c;
    c.what = ProjectStore::PagesChanged;
    c.structure = true;
    std::map<std::string, const Page*> old;
    for (const Page& p : before)
        old.emplace(idOf(p), &p);
    std::set<std::string> now;
    std::vector<std::string> keptOrder;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::string id = idOf(after[i]);
        now.insert(id);
        const auto it = old.find(id);
        if (it == old.end()) {
            c.added.push_back(id);
            continue;
        }
        keptOrder.push_back(id);
        // updated holds positions in after, shifted by offset so that they count in the whole
        // list.
        if (!(*it->second == after[i])) c.updated.push_back(static_cast<int>(offset + i));
    }
    std::vector<std::string> oldOrder;
    for (const Page& p : before) {
        const std::string id = idOf(p);
        if (now.count(id))
            oldOrder.push_back(id);
        else
            c.removed.push_back(id);
    }
    // Kept pages that are reordered count as moved: A B C becoming B A C compares A B C with B A
    // C.
    c.moved = oldOrder != keptOrder;
    return c;
}

}  // namespace

StoreChange comparePages(const std::vector<Page>& before, const std::vector<Page>& after) {
    // A step changes a stretch of a list, often one page: the pages that are the same value
    // at the same place from either end are passed over without reading them, which keeps
    // a step on a long project short.
    std::size_t head = 0;
    // In 1000 pages with page 500 edited, head stops at 500 and tail at 499, leaving one page on
    // each side to compare.
    while (head < before.size() && head < after.size() && before[head].sameValue(after[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail].sameValue(after[after.size() - 1 - tail]))
        ++tail;
    const std::vector<Page> was(before.begin() + head, before.end() - tail);
    const std::vector<Page> is(after.begin() + head, after.end() - tail);

    StoreChange c;
    // Same length and the same ids place by place means only contents changed; positions are
    // shifted by head, and no PagesChanged is set when no page differs.
    if (was.size() == is.size()) {
        bool sameIds = true;
        for (std::size_t i = 0; sameIds && i < was.size(); ++i)
            sameIds = idOf(was[i]) == idOf(is[i]);
        if (sameIds) {
            for (std::size_t i = 0; i < is.size(); ++i)
                if (!(was[i] == is[i])) c.updated.push_back(static_cast<int>(head + i));
            if (!c.updated.empty()) c.what = ProjectStore::PagesChanged;
            return c;
        }
    }
    // The pages passed over are in both lists in the same order. When none of them shares an
    // id with a page in the changed stretch, only that stretch tells what changed.
    std::set<std::string> stretch;
    for (const auto* list : {&was, &is})
        for (const Page& p : *list)
            stretch.insert(idOf(p));
    bool apart = true;
    // The loop jumps from head to the start of the tail, so only the passed-over pages are checked
    // against the stretch's ids.
    for (std::size_t i = 0; apart && i < after.size(); ++i) {
        if (i == head) i = after.size() - tail;
        if (i < after.size()) apart = !stretch.count(idOf(after[i]));
    }
    if (apart) return compareAll(was, is, head);
    // When an id is in both, the stretch alone could call a page added or removed that the whole
    // list still holds, so the whole lists are compared.
    return compareAll(before, after, 0);
}

}  // namespace velmo
