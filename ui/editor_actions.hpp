#pragma once
// Every command of the editor as one QAction: its id, text, shortcut, enabled state and
// tooltip, shared by the menu bar, the top bar, the project menu and the keys.

#include "project/observers.hpp"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace velmo::ui {

enum class Appearance;
class EditorDocument;
class EditorView;

class EditorActions : public QObject {
    Q_OBJECT
  public:
    // The actions live on `view` (their shortcuts work anywhere in its window); those that
    // act on the page list's keys only where the list or the page has the focus.
    EditorActions(EditorDocument& document, EditorView& view);

    // The action with this id ("new", "open", "save", "save-as", "export", "print",
    // "export-device", "scale-check", "add-page", "add-pages", "duplicate", "delete",
    // "move-up", "move-down", "previous", "next", "zoom-in",
    // "zoom-out", "fit", "actual-size", "undo", "redo", "cut", "copy", "paste",
    // "select-all", "appearance-system", "appearance-light", "appearance-dark",
    // "appearance-high-contrast", "language-system", "language-en", "language-es"), or none.
    QAction* action(const QString& id) const;
    // Every action, in the order of the menus.
    const std::vector<QAction*>& all() const { return ordered_; }
    // File ▸ Open Recent: the recent files, newest first, and a way to clear them.
    QMenu* recentMenu() const { return recent_; }

    // Delete, Backspace and the up and down arrows act on pages only while the focus is in
    // one of the widgets given here (the page list, the page itself).
    void actOnPagesIn(QWidget* widget);
    // A key that reached the window with no widget focused: the page keys take it as the
    // page list would. True when it was one of them.
    bool pageKey(const QKeySequence& key);
    // The keyboard focus is in one of the widgets that act on pages.
    bool pagesFocused() const;

    // While a dialog of the editor holds the keyboard, no command of the window runs.
    void setBlocked(bool blocked);
    bool blocked() const { return blocked_; }

    // The enabled states, from the project and the view as they are now.
    void update();

  private:
    QAction* add(const QString& id, const QString& text, const QString& tip,
                 QList<QKeySequence> keys = {});
    void fillRecent();

    EditorDocument& document_;
    EditorView& view_;
    std::map<QString, QAction*> byId_;
    std::vector<QAction*> ordered_;
    std::vector<QAction*> pageKeys_;
    std::vector<QPointer<QWidget>> pageWidgets_;
    QMenu* recent_ = nullptr;
    QActionGroup* appearanceGroup_ = nullptr;
    std::vector<std::pair<QAction*, Appearance>> appearanceItems_;
    bool blocked_ = false;
    Subscription historySubscription_, storeSubscription_;
};

// The focused text field, if the keyboard focus is in one: Edit's commands and the keys are
// its own then.
QWidget* focusedTextField();

}  // namespace velmo::ui
