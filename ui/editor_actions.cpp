/*
 * Builds every editor command as a QAction owned by the view, connects each one to the document or
 * the view, and keeps enabled states and the undo and redo texts current. Actions pass through
 * add, which records them by id and in menu order. update reads the store, the history, the view
 * and the keyboard focus, and runs again on each history change, each store change and each focus
 * change. Edit commands go to a focused text field first and reach the project only when a page
 * widget holds the focus. The page keys are narrowed to the widgets given to actOnPagesIn.
 */
#include "ui/editor_actions.hpp"

#include "ui/appearance.hpp"
#include "ui/display_text.hpp"
#include "ui/editor_document.hpp"
#include "ui/editor_view.hpp"
#include "ui/language.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace velmo::ui {

namespace {

// The Edit menu acts on the focused text field; elsewhere on the project.
template <typename Act>
bool onFocusedText(Act act) {
    QWidget* focus = QApplication::focusWidget();
    // The comma expression runs act on the cast widget and then returns true. A focus that is none
    // of the three types gives false, and the caller falls back to the project.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return act(line), true;
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return act(text), true;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return act(plain), true;
    return false;
}

QString withKeys(const QString& tip, const QAction* action) {
    const QKeySequence keys = action->shortcut();
    if (keys.isEmpty()) return tip;
    // Example: the tip "Save the project" with Ctrl+S becomes "Save the project (Ctrl+S)".
    // NativeText writes the keys in the platform's own form.
    return QStringLiteral("%1 (%2)").arg(tip, keys.toString(QKeySequence::NativeText));
}

}  // namespace

QWidget* focusedTextField() {
    // Checks the same three widget types as onFocusedText. update relies on this to enable Edit's
    // items and to choose the undo and redo texts.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

EditorActions::EditorActions(EditorDocument& document, EditorView& view)
    : QObject(&view), document_(document), view_(view) {
    using K = QKeySequence;
    EditorDocument* d = &document_;
    EditorView* v = &view_;

    connect(add("new", tr("&New project"), tr("Start a new project"), {K("Ctrl+N")}),
            &QAction::triggered, v, &EditorView::newProject);
    connect(add("open", tr("&Open\u2026"), tr("Open a project file"), {K("Ctrl+O")}),
            &QAction::triggered, d, &EditorDocument::open);
    // The menu is given no QObject parent, so it is not part of the view's tree.
    recent_ = new QMenu(tr("Open &Recent"));
    recent_->setObjectName("recent-files");
    // Deletes the parentless menu when this object is destroyed. The menu is also the connection's
    // context, so the connection goes with it if the menu is deleted first.
    connect(this, &QObject::destroyed, recent_, [menu = recent_] { delete menu; });
    connect(d, &EditorDocument::recentChanged, this, &EditorActions::fillRecent);
    // Fills the menu now. Later fills come only from recentChanged.
    fillRecent();
    connect(add("save", tr("&Save project"), tr("Save the project"), {K("Ctrl+S")}),
            &QAction::triggered, d, &EditorDocument::save);
    connect(add("save-as", tr("Save &As\u2026"), tr("Save the project under another name"),
                {K("Ctrl+Shift+S")}),
            &QAction::triggered, d, &EditorDocument::saveAs);
    connect(add("export", tr("&Export PDF\u2026"), tr("Export the notebook to PDF"), {K("Ctrl+E")}),
            &QAction::triggered, v, &EditorView::exportPdf);
    connect(add("print", tr("&Print\u2026"), tr("Print the notebook"), {K("Ctrl+P")}),
            &QAction::triggered, v, &EditorView::print);
    connect(add("export-device", tr("Export for &Device\u2026"),
                tr("Export the pages at a tablet's screen size, pixel for pixel")),
            &QAction::triggered, v, &EditorView::exportForDevice);
    connect(add("scale-check", tr("Print Scale &Check\u2026"),
                tr("Check that the printer keeps the scale, and correct it")),
            &QAction::triggered, v, &EditorView::scaleCheck);

    connect(add("undo", tr("&Undo"), tr("Undo"), K::keyBindings(K::Undo)), &QAction::triggered,
            this, [d] {
                // A focused text field undoes its own typing. Only when no field has the focus
                // does the project's history step back.
                if (!onFocusedText([](auto* w) { w->undo(); })) d->undo();
            });
    // Starts from the platform's redo bindings and adds Ctrl+Shift+Z and Ctrl+Y only when they are
    // missing, so no sequence is set twice on the action.
    QList<K> redoKeys = K::keyBindings(K::Redo);
    for (const K& k : {K("Ctrl+Shift+Z"), K("Ctrl+Y")})
        if (!redoKeys.contains(k)) redoKeys << k;
    connect(add("redo", tr("&Redo"), tr("Redo"), redoKeys), &QAction::triggered, this, [d] {
        if (!onFocusedText([](auto* w) { w->redo(); })) d->redo();
    });
    // Edit's commands act on the focused text field; in the page list or on the page, on the
    // selected pages.
    connect(add("cut", tr("Cu&t"), tr("Cut"), K::keyBindings(K::Cut)), &QAction::triggered, this,
            [this, d] {
                // Unlike undo, with neither a text field nor a page widget focused, cut does
                // nothing at all; copy, paste and select all behave the same.
                if (!onFocusedText([](auto* w) { w->cut(); }) && pagesFocused()) d->cut();
            });
    connect(add("copy", tr("&Copy"), tr("Copy"), K::keyBindings(K::Copy)), &QAction::triggered,
            this, [this, d] {
                if (!onFocusedText([](auto* w) { w->copy(); }) && pagesFocused()) d->copy();
            });
    connect(add("paste", tr("&Paste"), tr("Paste"), K::keyBindings(K::Paste)), &QAction::triggered,
            this, [this, d] {
                if (!onFocusedText([](auto* w) { w->paste(); }) && pagesFocused()) d->paste();
            });
    connect(add("select-all", tr("Select &All"), tr("Select all"), K::keyBindings(K::SelectAll)),
            &QAction::triggered, this, [this, d] {
                if (!onFocusedText([](auto* w) { w->selectAll(); }) && pagesFocused())
                    d->selectAll();
            });

    connect(add("add-page", tr("&Add page"), tr("Add a page after this one"), {K("Ctrl+Shift+N")}),
            &QAction::triggered, d, &EditorDocument::addPage);
    connect(add("add-pages", tr("Add pa&ges\u2026"), tr("Add several pages like this one")),
            &QAction::triggered, v, &EditorView::addPages);
    connect(add("duplicate", tr("&Duplicate"), tr("Duplicate the page"), {K("Ctrl+D")}),
            &QAction::triggered, d, &EditorDocument::duplicatePage);
    QAction* remove = add("delete", tr("De&lete"), tr("Delete the page"),
                          {K(Qt::Key_Delete), K(Qt::Key_Backspace)});
    connect(remove, &QAction::triggered, d, &EditorDocument::deletePage);
    connect(add("move-up", tr("Move &up"), tr("Move the page up"), {K("Ctrl+Shift+Up")}),
            &QAction::triggered, d, &EditorDocument::moveUp);
    connect(add("move-down", tr("Move do&wn"), tr("Move the page down"), {K("Ctrl+Shift+Down")}),
            &QAction::triggered, d, &EditorDocument::moveDown);
    QAction* previous = add("previous", tr("&Previous page"), tr("Previous page"), {K(Qt::Key_Up)});
    connect(previous, &QAction::triggered, d, &EditorDocument::previousPage);
    QAction* next = add("next", tr("&Next page"), tr("Next page"), {K(Qt::Key_Down)});
    connect(next, &QAction::triggered, d, &EditorDocument::nextPage);
    // These three actions use plain keys (Delete, Backspace and the arrows) that sliders and
    // fields also need. They are kept apart so that actOnPagesIn can add them to the page widgets.
    pageKeys_ = {remove, previous, next};
    for (QAction* a : pageKeys_) {
        // Not the whole view's: a slider or a field keeps its arrows and Delete.
        view_.removeAction(a);
        // With this context each action fires only from a widget it was added to, or from that
        // widget's children. After removeAction, those are only the widgets given to actOnPagesIn.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }

    connect(add("zoom-in", tr("Zoom &in"), tr("Zoom in"), {K("Ctrl++"), K("Ctrl+=")}),
            &QAction::triggered, v, &EditorView::zoomIn);
    connect(add("zoom-out", tr("Zoom &out"), tr("Zoom out"), {K("Ctrl+-")}), &QAction::triggered, v,
            &EditorView::zoomOut);
    connect(add("fit", tr("&Fit"), tr("Fit the page in the window"), {K("Ctrl+0")}),
            &QAction::triggered, v, &EditorView::fitPage);
    connect(add("actual-size", tr("&Actual size"), tr("The page at its real size"), {K("Ctrl+1")}),
            &QAction::triggered, v, &EditorView::actualSize);

    // View ▸ Appearance: one of four, kept across starts.
    appearanceGroup_ = new QActionGroup(this);
    // Exclusive, so checking one appearance item unchecks the other three.
    appearanceGroup_->setExclusive(true);
    AppearanceController* looks = &view_.appearance();
    const struct {
        const char* id;
        QString text;
        QString tip;
        Appearance appearance;
    } appearances[] = {
        {"appearance-system", tr("&System"), tr("Follow the desktop's light or dark setting"),
         Appearance::System},
        {"appearance-light", tr("&Light"), tr("The light look"), Appearance::Light},
        {"appearance-dark", tr("&Dark"), tr("The dark look"), Appearance::Dark},
        {"appearance-high-contrast", tr("&High contrast"),
         tr("Black on white, every text and line at high contrast"), Appearance::HighContrast},
    };
    for (const auto& a : appearances) {
        QAction* item = add(a.id, a.text, a.tip);
        item->setCheckable(true);
        appearanceGroup_->addAction(item);
        // looks is both the connection's context and the captured pointer, so the connection ends
        // if the controller is destroyed first.
        connect(item, &QAction::triggered, looks,
                [looks, choice = a.appearance] { looks->choose(choice); });
        appearanceItems_.emplace_back(item, a.appearance);
    }
    // The check marks follow the controller's chosen value, not the click. chosenChanged marks the
    // items again after each change, and the first call shows the choice kept from the last start.
    const auto markChosen = [this](Appearance chosen) {
        for (const auto& [item, appearance] : appearanceItems_)
            item->setChecked(appearance == chosen);
    };
    connect(looks, &AppearanceController::chosenChanged, this, markChosen);
    markChosen(looks->chosen());

    // View ▸ Language: the system's or one named, kept across starts; the window is built
    // in one language, so another is spoken from the next start.
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    const struct {
        const char* id;
        QString text;
        Language language;
    } spoken[] = {
        {"language-system", tr("&System"), Language::System},
        // Each language by its own name, whatever the window speaks.
        {"language-en", QStringLiteral("English"), Language::English},
        {"language-es", QStringLiteral("Espa\u00F1ol"), Language::Spanish},
    };
    for (const auto& l : spoken) {
        QAction* item = add(l.id, l.text, tr("The language of the window"));
        item->setCheckable(true);
        // Checked once here from the kept language. The marks are not updated later, since a new
        // language takes effect only at the next start.
        item->setChecked(l.language == chosenLanguage());
        languages->addAction(item);
        connect(item, &QAction::triggered, this, [this, choice = l.language] {
            // Choosing the language already chosen writes nothing and shows no notice.
            if (choice == chosenLanguage()) return;
            setChosenLanguage(choice);
            // Stored through the document's background storage under kLanguageKey, from which the
            // language is read at the next start.
            document_.keepSetting(std::string(kLanguageKey), languageId(choice));
            view_.notify(tr("The language changes when Velmo Studio starts again"));
        });
    }

    // The subscriptions are kept as fields. update then runs after every history or store change,
    // and after each focus change through the application's focusChanged.
    historySubscription_ = document_.history().subscribe([this] { update(); });
    storeSubscription_ = document_.store().subscribe([this](const StoreChange&) { update(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    update();
}

QAction* EditorActions::add(const QString& id, const QString& text, const QString& tip,
                            QList<QKeySequence> keys) {
    // The view is the parent, so the actions live as long as the view; this object is the view's
    // child as well.
    auto* a = new QAction(text, &view_);
    a->setObjectName(id);
    // The id is kept in the action's data as well as its object name, so it can be read back from
    // the action alone.
    a->setData(id);
    a->setShortcuts(keys);
    // Built after setShortcuts, so withKeys sees the keys just set.
    a->setToolTip(withKeys(tip, a));
    a->setStatusTip(tip);
    // Shortcuts work anywhere in the window the view is in.
    a->setShortcutContext(Qt::WindowShortcut);
    view_.addAction(a);
    // A repeated id would replace the map entry while ordered_ kept both actions.
    byId_[id] = a;
    ordered_.push_back(a);
    return a;
}

QAction* EditorActions::action(const QString& id) const {
    const auto it = byId_.find(id);
    // Gives nullptr for an unknown id. update dereferences the result directly, so every id it
    // names must already have been added.
    return it == byId_.end() ? nullptr : it->second;
}

void EditorActions::actOnPagesIn(QWidget* widget) {
    // The page keys are added to the widget, so their WidgetWithChildrenShortcut context includes
    // it and its children.
    for (QAction* a : pageKeys_)
        widget->addAction(a);
    // Kept as a QPointer, so a widget destroyed later is skipped in pagesFocused instead of being
    // used.
    pageWidgets_.emplace_back(widget);
}

bool EditorActions::pagesFocused() const {
    QWidget* focus = QApplication::focusWidget();
    // With no widget focused, the window's keys go to the pages, as pageKey does.
    if (!focus) return true;
    for (const QPointer<QWidget>& w : pageWidgets_)
        if (w && (w == focus || w->isAncestorOf(focus))) return true;
    return false;
}

bool EditorActions::pageKey(const QKeySequence& key) {
    for (QAction* a : pageKeys_)
        if (a->shortcuts().contains(key)) {
            if (a->isEnabled()) a->trigger();
            return true;
        }
    return false;
}

void EditorActions::setBlocked(bool blocked) {
    blocked_ = blocked;
    // Runs update at once so every action shows the new blocked state.
    update();
}

void EditorActions::fillRecent() {
    // Clearing deletes the items the menu owned, together with their connections.
    recent_->clear();
    for (const std::string& path : document_.recentFiles()) {
        // Recent paths are kept as local 8-bit bytes. The item shows only the file name, cut to
        // kShortText, while the tooltip shows the whole path.
        const QString shown = QString::fromLocal8Bit(path);
        QAction* a = recent_->addAction(displayText(QFileInfo(shown).fileName(), kShortText));
        a->setToolTip(displayText(shown));
        // The path is captured by value, so the item opens the path it shows even after the recent
        // list changes.
        connect(a, &QAction::triggered, &document_, [d = &document_, path] { d->openFile(path); });
    }
    recent_->setEnabled(!document_.recentFiles().empty());
}

void EditorActions::update() {
    const ProjectStore& store = document_.store();
    const int n = static_cast<int>(store.pages().size());
    const int i = store.selIdx();
    const bool canvas = view_.hasCanvas();
    const History& h = document_.history();
    const bool text = focusedTextField() != nullptr;
    const auto set = [this](const char* id, bool on) { action(id)->setEnabled(!blocked_ && on); };
    for (const char* id : {"new", "open", "save", "save-as", "export", "print", "export-device",
                           "scale-check", "add-page"})
        set(id, true);
    // Repeats fillRecent's rule with the blocked flag added, since update runs far more often than
    // the list changes.
    recent_->setEnabled(!blocked_ && !document_.recentFiles().empty());
    const std::vector<int> rows = store.selectedRows();
    const int count = static_cast<int>(rows.size());
    set("duplicate", count > 0);
    set("delete", count > 0 && count < n);
    set("move-up", count > 0 && rows.front() > 0);
    set("move-down", count > 0 && rows.back() < n - 1);
    set("add-pages", true);
    set("previous", i > 0);
    set("next", i < n - 1);
    for (const char* id : {"zoom-in", "zoom-out", "fit", "actual-size"})
        set(id, canvas);
    // Edit's commands act on a focused text field, the open dialog's too.
    const auto setEdit = [this, text](const char* id, bool on) {
        // A focused text field enables Edit's items even while blocked, so a dialog's own fields
        // keep cut, copy, paste and select all.
        action(id)->setEnabled(text || (!blocked_ && on));
    };
    for (const char* id : {"cut", "copy", "paste", "select-all"})
        setEdit(id, true);
    // The items say what they would undo or redo: the focused field's typing, or the
    // project's last step.
    QAction* undo = action("undo");
    QAction* redo = action("redo");
    // With a text field focused, undo and redo take plain texts and stay enabled, because the
    // field's own undo state is not read here. The history is not consulted.
    if (text) {
        undo->setText(tr("&Undo"));
        redo->setText(tr("&Redo"));
        setEdit("undo", true);
        setEdit("redo", true);
        return;
    }
    // History labels are stored untranslated and translated here in EditorDocument's context, then
    // cut to kShortText. Example: the label "Delete page" gives "&Undo Delete page". An empty
    // label gives the bare "&Undo".
    const auto named = [](const QString& base, const std::string& label) {
        return label.empty() ? base
                             : base + ' ' +
                                   displayText(QCoreApplication::translate(
                                                   "velmo::ui::EditorDocument", label.c_str()),
                                               kShortText);
    };
    undo->setText(named(tr("&Undo"), h.canUndo() ? h.undoLabel() : std::string()));
    redo->setText(named(tr("&Redo"), h.canRedo() ? h.redoLabel() : std::string()));
    set("undo", h.canUndo());
    set("redo", h.canRedo());
}

}  // namespace velmo::ui
