/*
 * Builds the application's window around an editor view. setUp makes the editor the central
 * widget, builds the menu bar from the editor's actions, sizes the window so the editor gets its
 * inner size below the menu bar, and keeps the title in step with the document's file and modified
 * state. Most menu items are the editor's own actions, looked up by id and added as the same
 * objects. About and Quit are the window's own items, tagged with ids in their data. Keys pressed
 * while no widget is focused reach the editor's page keys before the usual handling.
 */
#include "host/main_window.hpp"

#include "ui/display_text.hpp"
#include "ui/editor_actions.hpp"
#include "ui/editor_view.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <vector>

namespace velmo {

// Takes an editor already made; setUp then makes it the central widget.
MainWindow::MainWindow(ui::EditorView* editor) : editor_(editor) {
    setUp();
}

MainWindow::MainWindow(const std::function<ui::EditorView*(QWidget* parent)>& makeEditor)
    : editor_(makeEditor(this)) {
    setUp();
}

void MainWindow::setUp() {
    // The application's icon, when it has one, is the window's too: drawing it again at each
    // size cost the start as much as the menus.
    if (QApplication::windowIcon().isNull()) setWindowIcon(ui::applicationIcon());
    setCentralWidget(editor_);
    buildMenus();
    // The menu bar's height is added so that the editor itself, not the whole window, gets
    // kMinimumInnerSize and kInnerSize: a 24-pixel menu bar makes the start size 1280 by 884.
    const int menu = menuBar()->sizeHint().height();
    setMinimumSize(kMinimumInnerSize + QSize(0, menu));
    resize(kInnerSize + QSize(0, menu));
    // Each fileChanged from the document sets the title again; the call below sets the first
    // title, since no signal has come yet.
    connect(&editor_->document(), &ui::EditorDocument::fileChanged, this, &MainWindow::updateTitle);
    updateTitle();
}

void MainWindow::buildMenus() {
    ui::EditorActions& actions = editor_->actions();
    // Looks an action up by id among the editor's actions; the menus hold those same objects, so
    // any change to an action shows in its menu.
    const auto a = [&actions](const char* id) { return actions.action(id); };

    QMenu* app = menuBar()->addMenu(tr("Velmo &Studio"));
    QAction* about = app->addAction("Velmo Studio");
    // The menu roles let the platform put About and Quit where it keeps them; the data ids are
    // what fileAction finds these two items by.
    about->setMenuRole(QAction::AboutRole);
    about->setData("about");
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
    app->addSeparator();
    QAction* quit = app->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    quit->setData("quit");
    // Quit closes the window, so it goes through closeEvent like any other close.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(a("new"));
    file->addAction(a("open"));
    file->addMenu(actions.recentMenu());
    file->addSeparator();
    file->addAction(a("save"));
    file->addAction(a("save-as"));
    file->addAction(a("export"));
    file->addAction(a("export-device"));
    file->addSeparator();
    file->addAction(a("print"));
    file->addAction(a("scale-check"));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(a("undo"));
    edit->addAction(a("redo"));
    edit->addSeparator();
    for (const char* id : {"cut", "copy", "paste", "select-all"})
        edit->addAction(a(id));
    // The items say what they would undo, as they are when the menu opens.
    connect(edit, &QMenu::aboutToShow, &actions, &ui::EditorActions::update);

    QMenu* page = menuBar()->addMenu(tr("&Page"));
    for (const char* id : {"add-page", "add-pages", "duplicate", "delete"})
        page->addAction(a(id));
    page->addSeparator();
    for (const char* id : {"move-up", "move-down"})
        page->addAction(a(id));
    page->addSeparator();
    for (const char* id : {"previous", "next"})
        page->addAction(a(id));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    for (const char* id : {"zoom-in", "zoom-out", "fit", "actual-size"})
        view->addAction(a(id));
    view->addSeparator();
    QMenu* appearance = view->addMenu(tr("A&ppearance"));
    appearance->setObjectName("appearance");
    for (const char* id :
         {"appearance-system", "appearance-light", "appearance-dark", "appearance-high-contrast"})
        appearance->addAction(a(id));
    QMenu* language = view->addMenu(tr("&Language"));
    language->setObjectName("language");
    for (const char* id : {"language-system", "language-en", "language-es"})
        language->addAction(a(id));

    // F10 opens the menu bar, as on the other desktop programs.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Focuses the menu bar and highlights its first menu; nothing happens when there are no menus.
    connect(f10, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (menus.isEmpty()) return;
        menuBar()->setFocus(Qt::ShortcutFocusReason);
        menuBar()->setActiveAction(menus.front());
    });
}

void MainWindow::updateTitle() {
    const ui::EditorDocument& document = editor_->document();
    const auto& path = document.path();
    // A project with a path shows only the path's last part, decoded from local 8-bit bytes; one
    // with no file yet is named from its store's filename with ".vlmo" added.
    const QString name = path ? QFileInfo(QString::fromLocal8Bit(*path)).fileName()
                              : QString::fromStdString(document.store().filename()) + ".vlmo";
    // "[*]" is where the window shows that the project has changes not in its file.
    setWindowTitle(ui::displayText(name, ui::kShortText) + "[*] \u2014 Velmo Studio");
    // The "[*]" in the title is shown only while the window is marked modified, so this call
    // decides whether the mark appears.
    setWindowModified(document.isModified());
}

QAction* MainWindow::fileAction(const QString& id) const {
    // Through the menus and their submenus.
    std::vector<QMenu*> menus;
    for (QAction* menu : menuBar()->actions())
        if (menu->menu()) menus.push_back(menu->menu());
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (QAction* a : menus[i]->actions()) {
            if (a->data().toString() == id) return a;
            if (a->menu()) menus.push_back(a->menu());
        }
    return nullptr;
}

void MainWindow::menuEvent(const QString& id) {
    // Passes the id on unchanged; which ids take effect is up to the editor's menuAction.
    editor_->menuAction(id);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // With no widget focused the window has the keys, as the page list would.
    if (!QApplication::focusWidget() && event->modifiers() == Qt::NoModifier &&
        editor_->actions().pageKey(QKeySequence(event->key())))
        return event->accept();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A dialog of the editor closes first; the window then goes at once. What is still
    // pending is finished or given up by the program's shutdown, within a bounded time.
    if (editor_->newProjectOpen()) editor_->closeNewProject();
    // The event is accepted in every case, so the close never stops here.
    event->accept();
}

void MainWindow::showAbout() {
    // A modal dialog on the stack: exec blocks until it is accepted or closed, and the layout and
    // labels, all children of the dialog, go with it when the function returns.
    QDialog dialog(this);
    dialog.setWindowTitle("Velmo Studio");
    dialog.setObjectName("about");
    // Wide enough for its title in the window's frame.
    dialog.setMinimumWidth(360);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(32, 28, 32, 24);
    column->setSpacing(10);
    auto* icon = new QLabel(&dialog);
    // Drawn at 128 pixels, then scaled down to 64 with smoothing, keeping its proportions.
    QImage image = ui::brandIcon(128);
    icon->setPixmap(
        QPixmap::fromImage(image).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* name = new QLabel(QApplication::applicationDisplayName(), &dialog);
    name->setFont(ui::makeFont({ui::Face::Display, 24}));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    auto* version = new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), &dialog);
    version->setFont(ui::makeFont({ui::Face::Mono, 11, 400, 0.08, true}));
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    auto* ok = new QPushButton(tr("OK"), &dialog);
    // OK accepts the dialog, which ends exec.
    connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignCenter);
    dialog.exec();
}

}  // namespace velmo
