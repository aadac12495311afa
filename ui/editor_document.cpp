/*
 * Holds the open project's store and undo history and carries out the editor's commands on them:
 * page edits, selection, look changes, files, PDF export, printing, tablet export and kept
 * settings. Each edit runs inside a ProjectStore::Step scope given an untranslated label, which
 * EditorActions translates for the menus. A gesture keeps one merge key live until a selection
 * change, undo, redo or the removal of its page ends it. Slow work runs on a TaskPool and replies
 * through the Mailbox, counted in readsAndBuilds_. File writes run on detached threads tracked by
 * id in writes_.
 */
#include "ui/editor_document.hpp"
#include "ui/qt_text.hpp"

#include "engine/palettes.hpp"
#include "engine/presets.hpp"
#include "engine/text.hpp"
#include "project/document.hpp"
#include "project/page_rules.hpp"
#include "project/print_scale.hpp"
#include "project/project_file.hpp"
#include "project/recent_files.hpp"
#include "render/pdf_export.hpp"
#include "render/qt/device_export.hpp"
#include "render/qt/sheets.hpp"
#include "render/scale_check.hpp"
#include "ui/display_text.hpp"
#include "ui/library_service.hpp"
#include "ui/save_state.hpp"
#include "ui/task_pool.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace velmo::ui {

namespace {

// A file's name as a person sees it.
QString fileName(const std::string& path) {
    // Only '/' is taken as a separator. Example: "/a/b/Trip.vlmo" is shown as "Trip.vlmo", and a
    // path with no slash is shown whole.
    const auto slash = path.find_last_of('/');
    return displayText(
        QString::fromLocal8Bit(slash == std::string::npos ? path : path.substr(slash + 1)));
}

bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    // Compares from the end, byte by byte, ignoring ASCII case. Example: "Trip.VLMO" ends with
    // ".vlmo".
    return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The chosen path with the file type's extension when its name has none of `accepted`.
std::string withExtension(std::string path, const std::vector<std::string>& accepted) {
    for (const std::string& ext : accepted)
        if (endsWithNoCase(path, "." + ext)) return path;
    // Example: "Trip" with {"vlmo", "json"} becomes "Trip.vlmo", while "Trip.JSON" is kept as it
    // is. accepted must not be empty, since its front is taken.
    return path + "." + accepted.front();
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // Keeps the trailing slash so a file name can be appended directly. A path with no slash gives
    // an empty folder, so the name stays bare.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Shared between the Gesture handle, which owns it, and the document's weak gesture_. Whichever
// side ends the store's gesture first sets live to false, so endGesture reaches the store only
// once.
struct EditorDocument::Gesture::State {
    ProjectStore* store = nullptr;  // none once the document is gone
    // The token returned by store_.beginGesture, handed back to endGesture.
    int storeGesture = 0;
    std::string key;
    // The page that was selected when the gesture began. changed ends the gesture if this page is
    // removed.
    std::optional<std::string> pageId;
    bool live = true;
};

EditorDocument::Gesture::Gesture(EditorDocument* document, std::shared_ptr<State> state)
    : document_(document), state_(std::move(state)) {}

EditorDocument::Gesture& EditorDocument::Gesture::operator=(Gesture&& other) noexcept {
    // A moved-over handle ends its own gesture first, so assigning a new gesture never leaves the
    // old one open.
    if (this != &other) {
        release();
        document_ = std::exchange(other.document_, nullptr);
        state_ = std::move(other.state_);
    }
    return *this;
}

EditorDocument::Gesture::~Gesture() {
    release();
}

bool EditorDocument::Gesture::live() const {
    return state_ && state_->live;
}

void EditorDocument::Gesture::release() {
    if (!state_) return;
    // The store is asked to end the gesture only if it is still live and the document still
    // exists; the destructor clears store to rule out the second case.
    if (state_->live && state_->store) state_->store->endGesture(state_->storeGesture);
    state_->live = false;
    state_.reset();
    document_ = nullptr;
}

// A print under way: the printer is painted on the pool's thread and touched by nothing else
// until the job is done.
struct EditorDocument::PrintJob {
    // The printer is shared with the painting task. done and total change only in messages the
    // mailbox delivers, while cancel is atomic because the painting thread reads it.
    std::shared_ptr<QPrinter> printer;
    std::atomic<bool> cancel{false};
    std::size_t done = 0, total = 0;
};

// An export for a tablet under way, page by page on the pool's thread.
struct EditorDocument::DeviceJob {
    // As for PrintJob: cancel is read on the pool's thread, while done and total change only in
    // mailbox messages.
    std::atomic<bool> cancel{false};
    std::size_t done = 0, total = 0;
};

// A save or an export whose file is being written.
struct EditorDocument::Write {
    // Increasing ids from lastWrite_, so finishWrite finds this entry even after others have been
    // erased.
    int id = 0;
    std::string path;
    QString what;  // "Trip.vlmo", as the person knows it
    // Runs only on success. The destructor empties it so a write that finishes late calls nothing.
    std::function<void()> done;
};

EditorDocument::EditorDocument(Project project, DocumentServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      store_(std::move(project)),
      history_(store_),
      recent_(std::move(services_.recentFiles)) {
    pool_ = std::make_unique<TaskPool>(2);
    mailbox_ = new Mailbox(this);
    library_ = std::make_unique<LibraryService>(services_.library);
    // The project passed in is the saved baseline, so it starts unmodified.
    saved_ = store_.state();
    subscription_ = store_.subscribe([this](const StoreChange& change) { changed(change); });
    if (services_.openStorage) {
        // Read away from the window; shown once known.
        ++readsAndBuilds_;
        runInBackground(
            *pool_, *mailbox_,
            [open = services_.openStorage] {
                KvStore storage = open();
                return readRecentColours(storage);
            },
            [this](std::vector<std::string> colours) {
                --readsAndBuilds_;
                // A colour chosen before the read finished wins: a non-empty list is kept as it
                // is, and an empty read changes nothing.
                if (colours.empty() || !recentColours_.empty()) return;
                recentColours_ = std::move(colours);
                Q_EMIT recentColoursChanged();
            });
        // Told on the autosave's thread; heard here.
        autosave_ = std::make_unique<BackgroundAutosave>(
            store_, services_.openStorage,
            [this, address = mailbox_->address()](const KeepState& state) {
                // Runs on the autosave's thread, so it only posts. The signal is emitted when the
                // mailbox delivers the message.
                address.post([this, state] { Q_EMIT autosaveStateChanged(state); });
            });
    }
}

EditorDocument::~EditorDocument() {
    // Nothing more reaches this document from the autosave, the pool or a write; a print
    // under way is dropped rather than waited for.
    if (print_) print_->cancel = true;
    // The cancel flags are raised before the pool is reset, so a running print or export can see
    // them and stop.
    if (device_) device_->cancel = true;
    autosave_.reset();
    pool_.reset();
    // Deleted only after the autosave and the pool are gone, since both post through it.
    delete mailbox_;
    mailbox_ = nullptr;
    // A Gesture handle may outlive the document. Clearing store and live makes its release end
    // nothing.
    if (auto g = gesture_.lock()) {
        g->live = false;
        g->store = nullptr;
    }
    // Writes still blocked on their target are left to finish or fail on their own.
    for (const auto& w : writes_)
        w->done = nullptr;
}

// --- gestures ---

EditorDocument::Gesture EditorDocument::beginGesture(std::string mergeKey, std::string label) {
    // Any gesture under way ends first, so at most one is live at a time.
    endGesture();
    auto state = std::make_shared<Gesture::State>();
    state->store = &store_;
    state->key = mergeKey;
    // The page selected now is kept, so that changed can end the gesture when this page is
    // removed.
    state->pageId = store_.selId();
    state->storeGesture = store_.beginGesture(std::move(mergeKey), std::move(label));
    gesture_ = state;
    return Gesture(this, std::move(state));
}

void EditorDocument::endGesture() {
    const auto g = gesture_.lock();
    if (!g || !g->live) return;
    g->live = false;
    store_.endGesture(g->storeGesture);
}

bool EditorDocument::gestureUnderWay() const {
    const auto g = gesture_.lock();
    return g && g->live;
}

bool EditorDocument::gestureDropped(const std::string& mergeKey) const {
    const auto g = gesture_.lock();
    // True when the last gesture had this key but has been ended, for example by undo or a
    // selection change. updateSelection and moveHandle then refuse it, so later moves of the same
    // drag change nothing. An empty key never counts.
    return g && !g->live && !mergeKey.empty() && g->key == mergeKey;
}

void EditorDocument::changed(const StoreChange& change) {
    if (const auto g = gesture_.lock(); g && g->live) {
        // Example: during a drag on page p1, a structural change whose removed list holds p1 ends
        // the gesture. So do a selection change or a replaced project.
        const bool pageGone = change.structure && g->pageId &&
                              std::find(change.removed.begin(), change.removed.end(), *g->pageId) !=
                                  change.removed.end();
        if (change.has(ProjectStore::SelectionChanged) || change.replacesProject || pageGone)
            endGesture();
    }
    // Only page and filename changes can alter the modified state, so other changes skip the
    // comparison.
    if (change.has(ProjectStore::PagesChanged | ProjectStore::FilenameChanged)) updateModified();
}

// --- pages ---

const char* const EditorDocument::kPagesMimeType = "application/vnd.velmo.pages+json";

bool EditorDocument::addPage() {
    if (!addPages(1)) return false;
    return true;
}

bool EditorDocument::addPages(int count) {
    // A count outside 1 to kMaxAddedPages is refused before any page is made.
    if (count < 1 || count > kMaxAddedPages) return false;
    const Page* current = store_.selected();
    std::vector<Page> pages;
    pages.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // current may be null when nothing is selected.
        auto page = newPageLike(current);
        // A page of a template this version does not know has nothing to be made like.
        if (!page) return false;
        pages.push_back(std::move(*page));
    }
    // Example: 5 pages with the third selected (index 2) insert at 3. With no page selected they
    // go after the last page, at 5.
    const int at = current ? store_.selIdx() + 1 : static_cast<int>(store_.pages().size());
    bool added = false;
    {
        ProjectStore::Step step(
            store_, count == 1 ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Add page")
                               : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Add pages"));
        added = store_.insertPages(std::move(pages), at);
        // The current page is the first new one, selected alone.
        if (added) store_.select(store_.selId());
    }
    if (!added) {
        // insertPages returns false when the project cannot take the pages; the step's scope has
        // already closed by then.
        notifyFailure(qs(fullProjectMessage()));
        return false;
    }
    notifySuccess(count == 1 ? tr("Page added") : tr("%1 pages added").arg(count));
    return true;
}

bool EditorDocument::duplicatePage() {
    const std::size_t selected = store_.selectedRows().size();
    if (selected == 0) return false;
    const std::size_t before = store_.pages().size();
    {
        ProjectStore::Step step(
            store_, selected == 1
                        ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Duplicate page")
                        : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Duplicate pages"));
        store_.duplicateSelected();
    }
    // The page count is the only sign of failure used here: it stays the same when duplication did
    // not happen.
    if (store_.pages().size() == before) {
        notifyFailure(qs(fullProjectMessage()));
        return false;
    }
    notifySuccess(selected == 1 ? tr("Page duplicated")
                                : tr("%1 pages duplicated").arg(static_cast<qulonglong>(selected)));
    return true;
}

bool EditorDocument::deletePage() {
    const std::size_t selected = store_.selectedRows().size();
    // A project keeps at least one page.
    if (selected == 0 || selected >= store_.pages().size()) return false;
    {
        ProjectStore::Step step(
            store_, selected == 1 ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Delete page")
                                  : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Delete pages"));
        store_.deleteSelected();
    }
    notifySuccess(selected == 1 ? tr("Page deleted")
                                : tr("%1 pages deleted").arg(static_cast<qulonglong>(selected)));
    return true;
}

bool EditorDocument::movePage(int from, int to) {
    const int n = static_cast<int>(store_.pages().size());
    if (from == to || from < 0 || from >= n || to < 0 || to >= n) return false;
    // A copy of the pages from before the move. The result compares it with the pages after, so a
    // move that leaves the order as it was returns false.
    const std::vector<Page> before = store_.pages();
    const bool many = store_.selectedRows().size() > 1;
    ProjectStore::Step step(store_,
                            many ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move pages")
                                 : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move page"));
    store_.moveSelectionTo(from, to);
    return !(store_.pages() == before);
}

bool EditorDocument::moveUp() {
    const auto rows = store_.selectedRows();
    // Example: with rows {0, 2} selected, move up is refused because the first selected page is
    // already at the top.
    if (rows.empty() || rows.front() == 0) return false;
    ProjectStore::Step step(
        store_, rows.size() > 1 ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move pages")
                                : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move page"));
    store_.moveSelected(-1);
    return true;
}

bool EditorDocument::moveDown() {
    const auto rows = store_.selectedRows();
    // The mirror of moveUp: refused when the last selected row is the final page.
    if (rows.empty() || rows.back() == static_cast<int>(store_.pages().size()) - 1) return false;
    ProjectStore::Step step(
        store_, rows.size() > 1 ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move pages")
                                : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move page"));
    store_.moveSelected(1);
    return true;
}

void EditorDocument::select(const std::optional<std::string>& id) {
    store_.select(id);
}

void EditorDocument::selectPages(const std::optional<std::string>& current,
                                 std::vector<std::string> ids) {
    store_.selectPages(current, std::move(ids));
}

void EditorDocument::selectAll() {
    std::vector<std::string> ids;
    ids.reserve(store_.pages().size());
    for (const Page& p : store_.pages())
        if (auto id = p.id()) ids.push_back(std::move(*id));
    if (ids.empty()) return;
    std::optional<std::string> current = store_.selId();
    // With no current page, the first page with an id becomes current.
    if (!store_.selected()) current = ids.front();
    store_.selectPages(current, std::move(ids));
}

bool EditorDocument::previousPage() {
    const int i = store_.selIdx();
    // Refused on the first page and on any index below zero.
    if (i <= 0) return false;
    store_.select(store_.pages()[static_cast<std::size_t>(i - 1)].id());
    return true;
}

bool EditorDocument::nextPage() {
    const int i = store_.selIdx();
    if (i >= static_cast<int>(store_.pages().size()) - 1) return false;
    store_.select(store_.pages()[static_cast<std::size_t>(i + 1)].id());
    return true;
}

bool EditorDocument::renamePage(const std::string& id, const std::string& name) {
    const auto& pages = store_.pages();
    const auto it =
        std::find_if(pages.begin(), pages.end(), [&](const Page& p) { return p.id() == id; });
    if (it == pages.end()) return false;
    // A name that is blank after trimming falls back to the template's label, or to the template
    // id when the template is unknown.
    std::string next = trimWhiteSpace(name);
    if (next.empty()) {
        const Template* t = findTemplate(it->templateId());
        next = t ? t->label : it->templateId();
    }
    // Refused only when the name is unchanged and already stored in the page. A page whose name
    // was only the default gets it written as a step.
    if (it->name() == next && it->has("name")) return false;
    ProjectStore::Step step(store_, QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Rename page"));
    store_.updatePage(withMember(*it, "name", next));
    return true;
}

bool EditorDocument::copy() {
    std::vector<Page> pages;
    for (const int r : store_.selectedRows())
        pages.push_back(store_.pages()[static_cast<std::size_t>(r)]);
    if (pages.empty()) return false;
    // The same bytes go under the pages type, which paste prefers, and as plain text for other
    // programs; paste falls back to that text.
    const QByteArray text = QByteArray::fromStdString(pagesToClipboardText(pages));
    auto* data = new QMimeData;
    data->setData(kPagesMimeType, text);
    data->setText(QString::fromUtf8(text));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool EditorDocument::cut() {
    const std::size_t selected = store_.selectedRows().size();
    if (selected == 0) return false;
    if (selected >= store_.pages().size()) {
        notifyFailure(tr("A project keeps at least one page: copied, not cut"));
        // With every page selected, the pages are still copied but not removed, and the call
        // returns false.
        copy();
        return false;
    }
    // Copied before the delete, so the clipboard holds the pages as they were.
    copy();
    {
        ProjectStore::Step step(
            store_, selected == 1 ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Cut page")
                                  : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Cut pages"));
        store_.deleteSelected();
    }
    notifySuccess(selected == 1 ? tr("Page cut")
                                : tr("%1 pages cut").arg(static_cast<qulonglong>(selected)));
    return true;
}

bool EditorDocument::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QByteArray text;
    if (data && data->hasFormat(kPagesMimeType))
        text = data->data(kPagesMimeType);
    else if (data && data->hasText())
        text = data->text().toUtf8();
    // The project's current pages are passed with the text. An empty or unreadable clipboard gives
    // no pages and is refused.
    PagesReadResult read = pagesFromClipboardText(text.toStdString(), store_.pages());
    if (read.pages.empty()) {
        notifyFailure(tr("Nothing pasted: the clipboard holds no pages"));
        return false;
    }
    const std::size_t count = read.pages.size();
    // Pasted pages go after the selected page, or at the end when none is selected, as in
    // addPages.
    const int at =
        store_.selected() ? store_.selIdx() + 1 : static_cast<int>(store_.pages().size());
    bool added = false;
    {
        ProjectStore::Step step(
            store_, count == 1 ? QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Paste page")
                               : QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Paste pages"));
        added = store_.insertPages(std::move(read.pages), at);
    }
    if (!added) {
        notifyFailure(qs(fullProjectMessage()));
        return false;
    }
    notifySuccess(count == 1 ? tr("Page pasted")
                             : tr("%1 pages pasted").arg(static_cast<qulonglong>(count)));
    return true;
}

// --- the selected pages' look ---

bool EditorDocument::updateSelection(const std::function<std::optional<Page>(const Page&)>& rule,
                                     const std::string& label, const std::string& mergeKey) {
    // The rule returns nothing for a page it leaves alone. If no page changes, no Step is opened
    // and the history gets nothing.
    if (gestureDropped(mergeKey) || !store_.selected()) return false;
    std::vector<Page> changed;
    for (const int r : store_.selectedRows())
        if (auto next = rule(store_.pages()[static_cast<std::size_t>(r)]))
            changed.push_back(std::move(*next));
    if (changed.empty()) return false;
    // The label and merge key go to the Step. An empty key, as pickTemplate passes, makes no
    // gesture that gestureDropped could match.
    ProjectStore::Step step(store_, label, mergeKey);
    store_.updatePages(changed);
    return true;
}

bool EditorDocument::pickTemplate(const std::string& templateId) {
    if (!findTemplate(templateId)) return false;
    return updateSelection([&](const Page& p) { return withTemplate(p, templateId); },
                           QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change template"), {});
}

bool EditorDocument::setParam(const std::string& key, const Json& value, const std::string& label) {
    const Page* current = store_.selected();
    if (!current) return false;
    // A parameter belongs to a template: it reaches the selected pages of the current one's.
    const std::string templateId = current->templateId();
    return updateSelection(
        [&](const Page& p) -> std::optional<Page> {
            // Example: selected pages of templates A, A and B, with the current page on A: only
            // the two A pages change.
            if (p.templateId() != templateId) return std::nullopt;
            return withParam(p, key, value);
        },
        "Change " + label, paramKey(key));
}

bool EditorDocument::setMember(const char* member, Json value, const char* label) {
    return updateSelection([&](const Page& p) { return withMember(p, member, value); }, label,
                           memberKey(member));
}

bool EditorDocument::setInk(const std::string& colour) {
    const auto c = normalColour(colour);
    // An unreadable colour is refused. The colour is remembered only when at least one page took
    // it, because setMember returns false when none changed.
    if (!c || !setMember("color", *c, QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change ink")))
        return false;
    rememberColour(*c);
    return true;
}

bool EditorDocument::setPaper(const std::string& colour) {
    const auto c = normalColour(colour);
    if (!c || !setMember("bg", *c, QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change paper")))
        return false;
    rememberColour(*c);
    return true;
}

void EditorDocument::rememberColour(const std::string& colour) {
    const auto preset = [&](const auto& palette) {
        return std::find(palette.begin(), palette.end(), colour) != palette.end();
    };
    // Palette colours and a repeat of the newest colour are not added to the recent list.
    if (preset(inkPalette) || preset(paperPalette)) return;
    if (!recentColours_.empty() && recentColours_.front() == colour) return;
    // Kept by the same list helper as the recent files, bounded by kRecentColours. The list is
    // written in the background and the result is ignored.
    recentColours_ = withRecentFile(std::move(recentColours_), colour, kRecentColours);
    Q_EMIT recentColoursChanged();
    if (!services_.openStorage) return;
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [open = services_.openStorage, colours = recentColours_] {
            KvStore storage = open();
            return writeRecentColours(storage, colours);
        },
        [this](bool) { --readsAndBuilds_; });
}

bool EditorDocument::setWeight(double weight) {
    return setMember("weight", weight,
                     QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change line weight"));
}

bool EditorDocument::setSize(const std::string& format) {
    return setPaperSize(format);
}

bool EditorDocument::setPaperSize(const std::string& format, double width, double height) {
    // kCustomFormat is let through without a format lookup; width and height then give the size.
    if (format != kCustomFormat && !findPageFormat(format)) return false;
    // Applying the size a page has is no step to undo.
    return updateSelection(
        [&](const Page& p) -> std::optional<Page> {
            Page next = withPaperSize(p, format, width, height);
            // Whole-page equality decides "no change", so a rule that rebuilds an equal page opens
            // no step.
            if (next == p) return std::nullopt;
            return next;
        },
        QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change size"), {});
}

bool EditorDocument::setDeviceSize(const std::string& profileId) {
    const auto screen = deviceScreen(profileId);
    if (!screen) return false;
    return updateSelection(
        [&](const Page& p) -> std::optional<Page> {
            Page next = withDeviceSize(p, *screen);
            if (next == p) return std::nullopt;
            return next;
        },
        QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change size"), {});
}

bool EditorDocument::setOrientation(const std::string& orientation) {
    return setMember("orientation", orientation,
                     QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change orientation"));
}

bool EditorDocument::moveHandle(const std::string& key, double x, double y) {
    const std::string mergeKey = handleKey(key);
    // The same dropped-gesture check as updateSelection. This form sets the handle on the store
    // directly, not through a rule for each page.
    if (gestureDropped(mergeKey) || !store_.selected()) return false;
    ProjectStore::Step step(
        store_, QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move vanishing point"), mergeKey);
    store_.setHandle(key, x, y);
    return true;
}

bool EditorDocument::moveHandle(const std::string& key, Axis axis, double mm) {
    const Page* current = store_.selected();
    // A non-finite value is refused before any page is touched.
    if (!current || !std::isfinite(mm)) return false;
    const std::string templateId = current->templateId();
    return updateSelection(
        [&](const Page& p) -> std::optional<Page> {
            if (p.templateId() != templateId) return std::nullopt;
            for (const Handle& h : pageHandles(p)) {
                if (h.key != key) continue;
                auto moved =
                    axis == Axis::X ? withHandle(p, key, mm, h.y) : withHandle(p, key, h.x, mm);
                // A page whose handle is found but whose params come back unchanged is left out;
                // withHandle returning nothing leaves it out too.
                if (moved && moved->params() == p.params()) return std::nullopt;
                return moved;
            }
            return std::nullopt;
        },
        QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Move vanishing point"), {});
}

// --- saved styles ---

bool EditorDocument::applyStyle(const UserTemplate& style) {
    if (!store_.selected()) return false;
    // The name is cut for display once and used both in the history label and in the notice.
    // Example: style "Grid" gives the label "Apply Grid".
    const QString name = displayText(qs(style.name()), kShortText);
    const bool applied = updateSelection(
        [&](const Page& p) { return withStyle(p, style); },
        style.name().empty() ? std::string("Apply template") : "Apply " + name.toStdString(), {});
    if (!applied) return false;
    notifySuccess(tr("Applied: %1").arg(name));
    return true;
}

void EditorDocument::saveStyle(const std::string& name) {
    const Page* page = store_.selected();
    if (!page || trimWhiteSpace(name).empty()) return;
    // Said when the storage has taken it, or why not.
    library_->save(name, *page, [this](const LibraryWrite& w) {
        // Three outcomes: stored, refused before storing (the name was not taken), or failed in
        // the storage; each has its own text.
        if (w.stored)
            notifySuccess(tr("Template saved"));
        else if (w.refused)
            notifyFailure(tr("Template not saved: %1").arg(qs(w.error)));
        else
            notifyFailure(tr("Template not stored: %1").arg(qs(w.error)));
    });
}

void EditorDocument::deleteStyle(const std::string& id) {
    library_->remove(id, [this](const LibraryWrite& w) {
        if (w.stored)
            notifySuccess(tr("Template deleted"));
        else
            notifyFailure(tr("Template not deleted from storage: %1").arg(qs(w.error)));
    });
}

// --- projects and files ---

void EditorDocument::newProject(const std::string& typedName, const std::string& presetId) {
    const Preset* preset = presetId.empty() ? nullptr : findPreset(presetId);
    // An unknown preset id does nothing. An empty id makes a plain new project.
    if (!presetId.empty() && !preset) return;
    {
        ProjectStore::Step step(store_,
                                QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "New project"));
        if (preset)
            store_.applyPreset(*preset);
        else
            store_.newProject();
        store_.setFilename(newProjectName(typedName, preset));
    }
    // Without a path, the next save asks where to save.
    path_.reset();
    // A new project counts as changed until it is saved: nothing of it is in a file.
    saved_ = {};
    updateModified();
    Q_EMIT fileChanged();
    notifySuccess(preset ? tr("New \u00B7 %1").arg(qs(preset->name)) : tr("New project"));
}

void EditorDocument::open() {
    // Without a chooser service, Open does nothing.
    if (!services_.chooseProjectFile) return;
    if (const auto path = services_.chooseProjectFile()) openFile(*path);
}

void EditorDocument::openFile(const std::string& path) {
    struct Read {
        ProjectReadResult result;
        bool missing = false;
    };
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [path] {
            Read read{openProjectFile(path), false};
            struct stat info {};
            // missing is set only when the read failed and stat reports ENOENT. Other failures,
            // such as permissions or bad content, keep the path in the recent list.
            read.missing =
                !read.result.project && ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
            return read;
        },
        [this, path](Read read) {
            --readsAndBuilds_;
            if (read.result.project)
                return loadFile(path, std::move(*read.result.project), read.result.notice);
            // Only a missing file that is in the recent list is dropped from it. Any other failure
            // shows the read's error, or a general text when there is none.
            if (read.missing && std::find(recent_.begin(), recent_.end(), path) != recent_.end()) {
                recent_.erase(std::remove(recent_.begin(), recent_.end(), path), recent_.end());
                Q_EMIT recentChanged();
                if (services_.openStorage)
                    runInBackground(
                        *pool_, *mailbox_,
                        [open = services_.openStorage, files = recent_] {
                            KvStore storage = open();
                            return writeRecentFiles(storage, files);
                        },
                        [](bool) {});
                notifyFailure(tr("%1 is no longer there; it is gone from the recent files")
                                  .arg(fileName(path)));
                return;
            }
            notifyFailure(read.result.error.empty()
                              ? tr("Could not open the file")
                              : displayText(qs(read.result.error), kLongText));
        });
}

void EditorDocument::loadFile(const std::string& path, Project project,
                              const std::string& changed) {
    // The project goes by the file's name, as after a save, so that the name shown and the
    // next save's name are the file's own.
    // A file's name need not be UTF-8; the project's name is text.
    std::string name = toValidUtf8(stripKnownExtension(path));
    // When the path yields no name, the name stored in the project is used.
    if (name.empty()) name = project.filename;
    {
        ProjectStore::Step step(store_, QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Open"));
        store_.loadProject(std::move(project));
        store_.setFilename(name);
    }
    path_ = path;
    // Marked saved after the Step closes, so the loaded project is the baseline and counts as
    // unmodified.
    markSaved();
    rememberFile(path);
    const QString loaded =
        tr("Loaded: %1").arg(displayText(QString::fromLocal8Bit(name), kShortText));
    // What reading had to change in the file is said once, with the confirmation.
    if (changed.empty())
        notifySuccess(loaded);
    else
        notifyFailure(loaded + "  \u00B7  " + QString::fromStdString(changed));
}

void EditorDocument::save() {
    // Without a known path, saving asks for one.
    if (!path_) return saveAs();
    // The state is taken now. If the person edits while the write runs, saved_ becomes this older
    // state and the project still counts as modified.
    const ProjectState state = store_.state();
    const SaveRequest request = projectSaveRequest(state.filename, state.pages);
    const std::string path = *path_;
    writeFile(path, std::make_shared<const std::string>(request.data), fileName(path),
              [this, state, path] {
                  saved_ = state;
                  updateModified();
                  rememberFile(path);
                  notifySuccess(tr("Project saved"));
              });
}

void EditorDocument::saveAs() {
    const ProjectState state = store_.state();
    SaveRequest request = projectSaveRequest(state.filename, state.pages);
    // The current path is offered as the suggested name, so the dialog opens on the current file.
    if (path_) request.suggestedName = *path_;
    const auto chosen = askSavePath(services_.host, request);
    if (!chosen) return;
    // Example: "Notes" becomes "Notes.vlmo", while "Notes.json" is kept as it is.
    const std::string path = withExtension(*chosen, {"vlmo", "json"});
    writeFile(path, std::make_shared<const std::string>(std::move(request.data)), fileName(path),
              [this, state, path] {
                  {
                      // The name a save gives is no step to undo.
                      ProjectStore::Unrecorded saved(store_);
                      takeSavedName(store_, savedAs(path));
                  }
                  path_ = path;
                  saved_ = state;
                  saved_.filename = store_.filename();
                  updateModified();
                  rememberFile(path);
                  notifySuccess(tr("Project saved"));
              });
}

void EditorDocument::exportPdf() {
    exportPdf(PrintOptions{});
}

void EditorDocument::exportPdf(const PrintOptions& options) {
    if (store_.pages().empty()) return;
    const std::vector<Page> pages = store_.pages();
    // Known before any dialog: a page too dense or a document too large is refused at once.
    if (const auto refusal = documentRefusal(printedPages(pages, options), pdfPageSize)) {
        notifyFailure(tr("Could not export the PDF: %1").arg(displayText(qs(*refusal))));
        return;
    }
    QString done;
    // A plain export counts pages; an imposed one counts sheets, and an imposition error stops the
    // export before the dialog.
    if (options.plain()) {
        const auto count = static_cast<long>(pages.size());
        done = count == 1 ? tr("PDF saved \u00B7 %1 page").arg(count)
                          : tr("PDF saved \u00B7 %1 pages").arg(count);
    } else {
        const Imposition sheets = imposeProject(pages, options);
        if (!sheets.error.empty()) {
            notifyFailure(tr("Could not export the PDF: %1").arg(displayText(qs(sheets.error))));
            return;
        }
        const auto count = static_cast<long>(sheets.sheets.size());
        done = count == 1 ? tr("PDF saved \u00B7 %1 sheet").arg(count)
                          : tr("PDF saved \u00B7 %1 sheets").arg(count);
    }
    // The document is built while the dialog is open; it holds the pages as they were when
    // the export began.
    savePdf(
        pdfSaveRequest(store_.filename(), {}).suggestedName,
        [pages, options, name = store_.filename()] {
            return pdfDocument(pages, options, pdfInfoFor(name));
        },
        done);
}

// --- printing ---

void EditorDocument::print(std::shared_ptr<QPrinter> printer, const PrintOptions& options) {
    // One print at a time: print_ stays set until the job's reply arrives.
    if (print_ || !printer || store_.pages().empty()) return;
    const std::vector<Page> pages = store_.pages();
    const Imposition sheets = imposeProject(pages, options);
    if (!sheets.error.empty()) {
        notifyFailure(tr("Could not print: %1").arg(displayText(qs(sheets.error))));
        return;
    }
    const auto count = static_cast<long>(sheets.sheets.size());
    runPrint(
        std::move(printer), sheets.sheets.size(),
        [pages, options, address = mailbox_->address(), this](PrintJob& job) {
            return printSheets(
                *job.printer, pages, options,
                [&job, address, this](std::size_t done, std::size_t total) {
                    address.post([job = &job, done, total, this] {
                        // A progress message for a job that is no longer current is dropped.
                        if (print_.get() != job) return;
                        job->done = done;
                        job->total = total;
                        Q_EMIT printingChanged();
                    });
                },
                &job.cancel, [&job] { job.printer->abort(); });
        },
        count == 1 ? tr("Printed \u00B7 %1 sheet").arg(count)
                   : tr("Printed \u00B7 %1 sheets").arg(count));
}

void EditorDocument::runPrint(std::shared_ptr<QPrinter> printer, std::size_t sheets,
                              std::function<std::optional<std::string>(PrintJob&)> paint,
                              QString done) {
    auto job = std::make_shared<PrintJob>();
    job->printer = std::move(printer);
    job->total = sheets;
    // Set before the task starts, so printedSheets and a second print call see the job at once.
    print_ = job;
    Q_EMIT printingChanged();
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_, [job, paint = std::move(paint)] { return paint(*job); },
        [this, job, done](std::optional<std::string> error) {
            --readsAndBuilds_;
            // Only the current job is cleared. Cancellation is checked before the error, so a
            // stopped print is reported as stopped even if painting also returned an error.
            if (print_ == job) print_.reset();
            Q_EMIT printingChanged();
            if (job->cancel.load())
                notifyFailure(tr("Print stopped: nothing was sent to the printer"));
            else if (error)
                notifyFailure(tr("Could not print: %1").arg(displayText(qs(*error))));
            else
                notifySuccess(done);
        });
}

void EditorDocument::printScaleCheck(std::shared_ptr<QPrinter> printer, const SheetSize& sheet) {
    if (print_ || !printer) return;
    std::string error;
    // The check is built for the sheet before anything is queued. A sheet it cannot fit on gives
    // an error and nothing is printed.
    const auto check = scaleCheck(sheet, 100, &error);
    if (!check) {
        notifyFailure(tr("Could not print the scale check: %1").arg(displayText(qs(error))));
        return;
    }
    runPrint(
        std::move(printer), 1,
        [check = *check](PrintJob& job) { return velmo::printScaleCheck(*job.printer, check); },
        tr("Scale check printed: measure its 100 mm line"));
}

void EditorDocument::saveScaleCheck(const SheetSize& sheet) {
    std::string error;
    const auto check = scaleCheck(sheet, 100, &error);
    if (!check) {
        notifyFailure(tr("Could not make the scale check: %1").arg(displayText(qs(error))));
        return;
    }
    savePdf(
        "Scale check.pdf",
        [check = *check] { return scaleCheckPdf(check, pdfInfoFor("Scale check")); },
        tr("Scale check saved: print it at 100 % and measure its 100 mm line"));
}

void EditorDocument::savePdf(std::string suggestedName, std::function<PdfOutput()> build,
                             QString done) {
    struct Export {
        std::optional<PdfOutput> document;
        std::optional<std::string> path;
        bool cancelled = false;
    };
    auto state = std::make_shared<Export>();
    // Writes once both the document and the path are known. A build that yielded no bytes is
    // reported with its error, and no file is written.
    auto write = [this, state, done] {
        if (!state->document->bytes) {
            notifyFailure(tr("Could not export the PDF: %1").arg(qs(state->document->error)));
            return;
        }
        writeFile(*state->path,
                  std::make_shared<const std::string>(std::move(*state->document->bytes)),
                  fileName(*state->path), [this, done] { notifySuccess(done); });
    };
    ++readsAndBuilds_;
    // The build starts before the save dialog. If it finishes while the dialog is open, only the
    // document is kept; if the dialog was cancelled, the result is dropped.
    runInBackground(*pool_, *mailbox_, std::move(build), [this, state, write](PdfOutput document) {
        --readsAndBuilds_;
        if (state->cancelled) return;
        state->document = std::move(document);
        if (state->path) write();
    });
    // The suggested file lands in the current project's folder, when the project has one.
    if (path_) suggestedName = folderOf(*path_) + suggestedName;
    const auto chosen =
        askSavePath(services_.host, SaveRequest{suggestedName, {}, "application/pdf", {"pdf"}});
    if (!chosen) {
        state->cancelled = true;
        return;
    }
    state->path = withExtension(*chosen, {"pdf"});
    // Example: a quick build is already in state->document here, so it is written now. A slow
    // build finds state->path set in its reply and writes then.
    if (state->document) write();
}

// --- tablets ---

void EditorDocument::exportForDevice(const std::vector<std::size_t>& chosen,
                                     const DeviceScreen& screen, const std::string& folder) {
    // One device export at a time; device_ stays set until the reply.
    if (device_) return;
    PrintOptions only;
    only.pages = chosen;
    // Only the chosen page positions are kept, through printedPages. An empty result starts
    // nothing.
    const std::vector<Page> pages = printedPages(store_.pages(), only);
    if (pages.empty()) return;
    auto job = std::make_shared<DeviceJob>();
    job->total = pages.size();
    device_ = job;
    Q_EMIT deviceExportChanged();
    HostBridge& host = services_.host;
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [job, pages, screen, folder, &host, address = mailbox_->address(), this] {
            return velmo::exportForDevice(
                pages, screen, DeviceImageOptions{}, folder,
                [&host](const std::string& path, const std::string& bytes) {
                    return host.write_file_bytes(path, bytes);
                },
                [job, address, this](std::size_t done, std::size_t total) {
                    address.post([job, done, total, this] {
                        // Progress for a job that is no longer current is dropped, as for
                        // printing.
                        if (device_ != job) return;
                        job->done = done;
                        job->total = total;
                        Q_EMIT deviceExportChanged();
                    });
                },
                &job->cancel);
        },
        [this, job, folder, name = QString::fromStdString(screen.name)](DeviceExport result) {
            --readsAndBuilds_;
            if (device_ == job) device_.reset();
            Q_EMIT deviceExportChanged();
            const QString where = displayText(QString::fromLocal8Bit(folder), kShortText);
            const auto count = static_cast<long>(result.written.size());
            // An error takes precedence, then a stop. A stopped export says how many of the total
            // pages were written and where.
            if (result.error)
                notifyFailure(
                    tr("Could not export for %1: %2").arg(name, displayText(qs(*result.error))));
            else if (result.cancelled)
                notifyFailure(tr("Export for %1 stopped \u00B7 %2 of %3 pages in %4")
                                  .arg(name)
                                  .arg(count)
                                  .arg(job->total)
                                  .arg(where));
            else
                notifySuccess(
                    (count == 1 ? tr("%1 page for %2 \u00B7 %3") : tr("%1 pages for %2 \u00B7 %3"))
                        .arg(count)
                        .arg(name, where));
        });
}

void EditorDocument::exportDevicePdf(const std::vector<std::size_t>& chosen,
                                     const DeviceScreen& screen) {
    PrintOptions only;
    only.pages = chosen;
    std::vector<Page> pages = printedPages(store_.pages(), only);
    if (pages.empty()) return;
    // Each page is first set to the screen's size, and only then checked for refusal, so the check
    // sees the pages as they will be written.
    for (Page& page : pages)
        page = pageOnDevice(page, screen);
    if (const auto refusal = documentRefusal(pages, pdfPageSize)) {
        notifyFailure(tr("Could not export the PDF: %1").arg(displayText(qs(*refusal))));
        return;
    }
    const auto count = static_cast<long>(pages.size());
    savePdf(
        pdfSaveRequest(store_.filename(), {}).suggestedName,
        [pages, name = store_.filename()] { return pdfDocument(pages, pdfInfoFor(name)); },
        count == 1 ? tr("PDF saved \u00B7 %1 page").arg(count)
                   : tr("PDF saved \u00B7 %1 pages").arg(count));
}

std::size_t EditorDocument::devicePagesDone() const {
    // These getters give 0 while no job runs.
    return device_ ? device_->done : 0;
}

std::size_t EditorDocument::devicePageCount() const {
    return device_ ? device_->total : 0;
}

void EditorDocument::cancelDeviceExport() {
    if (device_) device_->cancel = true;
}

std::size_t EditorDocument::printedSheets() const {
    return print_ ? print_->done : 0;
}

std::size_t EditorDocument::printSheetCount() const {
    return print_ ? print_->total : 0;
}

void EditorDocument::cancelPrint() {
    if (print_) print_->cancel = true;
}

void EditorDocument::readScaleCorrection(const std::string& printer,
                                         std::function<void(std::optional<double>)> done) {
    // Without storage the answer is given at once, with no value, before this call returns.
    if (!services_.openStorage) return done(std::nullopt);
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [open = services_.openStorage, printer] {
            KvStore storage = open();
            return savedScaleCorrection(storage, printer);
        },
        [this, done = std::move(done)](std::optional<double> percent) {
            --readsAndBuilds_;
            done(percent);
        });
}

void EditorDocument::keepScaleCorrection(const std::string& printer, double percent) {
    if (!services_.openStorage) return;
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [open = services_.openStorage, printer, percent] {
            KvStore storage = open();
            return saveScaleCorrection(storage, printer, percent);
        },
        [this, percent](bool kept) {
            --readsAndBuilds_;
            // Written with the locale's decimal sign and two places. Example: 100.5 is shown as
            // "100.50" in an English locale.
            const QString value = QLocale().toString(percent, 'f', 2);
            if (kept)
                notifySuccess(tr("Scale correction kept \u00B7 %1 %").arg(value));
            else
                notifyFailure(tr("Could not keep the scale correction of %1 %").arg(value));
        });
}

void EditorDocument::writeFile(std::string path, std::shared_ptr<const std::string> bytes,
                               QString what, std::function<void()> onSuccess) {
    auto w = std::make_shared<Write>();
    // Ids start at 1 and only grow, so an id names one write for finishWrite.
    w->id = ++lastWrite_;
    w->path = path;
    w->what = std::move(what);
    w->done = std::move(onSuccess);
    writes_.push_back(w);
    Q_EMIT writingChanged();
    // A thread of its own that nobody joins: a pipe without a reader, or a mount that does
    // not answer, may keep it waiting for ever, and neither the window nor quitting may wait
    // with it.
    HostBridge& host = services_.host;
    std::thread([address = mailbox_->address(), this, &host, id = w->id, path = std::move(path),
                 bytes = std::move(bytes)] {
        std::optional<std::string> error = host.write_file_bytes(path, *bytes);
        // Dropped when the document is gone by then.
        address.post([this, id, error = std::move(error)] { finishWrite(id, error); });
    }).detach();
}

void EditorDocument::finishWrite(int id, const std::optional<std::string>& error) {
    const auto it =
        std::find_if(writes_.begin(), writes_.end(), [id](const auto& w) { return w->id == id; });
    if (it == writes_.end()) return;  // cancelled: nobody waits for it any more
    const std::shared_ptr<Write> w = *it;
    writes_.erase(it);
    Q_EMIT writingChanged();
    if (error) {
        // The person must not believe a file is kept that is not.
        notifyFailure(tr("Could not save %1: %2").arg(w->what, displayText(qs(*error))));
        return;
    }
    // done may have been emptied, so it is checked before it is called.
    if (w->done) w->done();
}

bool EditorDocument::writing() const {
    return !writes_.empty();
}

QString EditorDocument::writingWhat() const {
    QStringList names;
    for (const auto& w : writes_)
        names << w->what;
    return names.join(", ");
}

void EditorDocument::cancelWrites() {
    if (writes_.empty()) return;
    const QString what = writingWhat();
    // Once emptied, finishWrite finds no entry for a late result and stays silent. The threads
    // themselves keep running.
    writes_.clear();
    Q_EMIT writingChanged();
    notifyFailure(tr("Stopped waiting for %1: it may not be written").arg(what));
}

void EditorDocument::markSaved() {
    saved_ = store_.state();
    updateModified();
    Q_EMIT fileChanged();
}

void EditorDocument::updateModified() {
    // Modified when the filename or any page differs from the saved state.
    const bool modified = store_.filename() != saved_.filename || !(store_.pages() == saved_.pages);
    // The signal is emitted only when the flag changes.
    if (modified == modified_) return;
    modified_ = modified;
    Q_EMIT fileChanged();
}

void EditorDocument::rememberFile(const std::string& path) {
    // When the path is already the newest, only fileChanged is emitted, with no list change or
    // storage write.
    const bool pathChanged = recent_.empty() || recent_.front() != path;
    recent_ = withRecentFile(std::move(recent_), path, kRecentFiles);
    Q_EMIT fileChanged();
    if (!pathChanged) return;
    Q_EMIT recentChanged();
    if (!services_.openStorage) return;
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [open = services_.openStorage, files = recent_] {
            KvStore storage = open();
            return writeRecentFiles(storage, files);
        },
        [this](bool) { --readsAndBuilds_; });
}

void EditorDocument::keepSetting(std::string key, std::string value) {
    if (!services_.openStorage) return;
    ++readsAndBuilds_;
    runInBackground(
        *pool_, *mailbox_,
        [open = services_.openStorage, key = std::move(key), value = std::move(value)] {
            KvStore storage = open();
            return storage.set(key, value);
        },
        [this](bool) { --readsAndBuilds_; });
}

void EditorDocument::undo() {
    // A gesture under way ends first, so a drag that goes on after undo is refused by
    // gestureDropped instead of adding to the restored state.
    endGesture();
    history_.undo();
}

void EditorDocument::redo() {
    endGesture();
    history_.redo();
}

// --- background work ---

void EditorDocument::waitForBackgroundWork(int writeWait) {
    // A loop because a reply can start more counted work. Example: openFile's reply calls
    // loadFile, whose rememberFile queues a storage write.
    while (readsAndBuilds_ > 0) {
        pool_->waitForDone();
        mailbox_->drain();
    }
    QElapsedTimer clock;
    clock.start();
    // Waits for writes for at most writeWait milliseconds, handling events in slices of up to 20
    // ms so the writes' replies can arrive.
    while (!writes_.empty() && clock.elapsed() < writeWait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        mailbox_->drain();
    }
    library_->waitForIdle();
    if (autosave_) autosave_->flush();
    // Delivers events still posted, such as the autosave's state messages.
    QCoreApplication::sendPostedEvents();
}

QString EditorDocument::shutdown(int deadline) {
    endGesture();
    // Reads, builds and pictures nobody waits for any more are not started.
    Q_EMIT stopping();
    // Queued tasks are dropped before the flush, so only the autosave and the library remain to
    // wait for.
    pool_->clear();
    // What the storage refused so far is offered again until the deadline, then named.
    const QDeadlineTimer until(deadline);
    KeepState project;
    if (autosave_)
        project = autosave_->flush(BackgroundAutosave::Clock::now() +
                                   std::chrono::milliseconds(deadline));
    return notKeptAtQuit(project, library_->finish(until));
}

}  // namespace velmo::ui
