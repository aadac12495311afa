#include "host/main_window.hpp"

#include "ui/editor_view.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velmo {

namespace {

// The Edit menu acts on the focused text field; elsewhere it does nothing.
template <typename Act>
void onFocusedText(Act act) {
    // Typing in a field is the field's to undo.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return act(line);
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return act(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return act(plain);
}

}  // namespace

MainWindow::MainWindow(ui::EditorView* editor) : editor_(editor) {
    setWindowTitle("Velmo Studio");
    setWindowIcon(ui::applicationIcon());
    setCentralWidget(editor_);
    buildMenus();
    const int menu = menuBar()->sizeHint().height();
    setMinimumSize(kMinimumInnerSize + QSize(0, menu));
    resize(kInnerSize + QSize(0, menu));
}

void MainWindow::buildMenus() {
    QMenu* app = menuBar()->addMenu("Velmo Studio");
    QAction* about = app->addAction("Velmo Studio");
    about->setMenuRole(QAction::AboutRole);
    about->setData("about");
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
    app->addSeparator();
    QAction* quit = app->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    quit->setData("quit");
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* file = menuBar()->addMenu("File");
    const struct {
        const char* id;
        const char* text;
        QKeySequence keys;
    } items[] = {
        {"new", "New project", QKeySequence("Ctrl+N")},
        {"open", "Open\u2026", QKeySequence("Ctrl+O")},
        {nullptr, nullptr, {}},
        {"save", "Save project", QKeySequence("Ctrl+S")},
        {"export", "Export PDF\u2026", QKeySequence("Ctrl+E")},
    };
    for (const auto& item : items) {
        if (!item.id) {
            file->addSeparator();
            continue;
        }
        QAction* action = file->addAction(QString::fromUtf8(item.text));
        action->setData(QString(item.id));
        action->setShortcut(item.keys);
        connect(action, &QAction::triggered, this,
                [this, action] { menuEvent(action->data().toString()); });
    }

    QMenu* edit = menuBar()->addMenu("Edit");
    const auto add = [&](const QString& text, QKeySequence::StandardKey keys, const char* id,
                         auto act) {
        QAction* action = edit->addAction(text);
        action->setShortcut(keys);
        action->setData(QString(id));
        connect(action, &QAction::triggered, this, [act] { onFocusedText(act); });
    };
    undo_ = edit->addAction(tr("&Undo"));
    undo_->setShortcut(QKeySequence::Undo);
    undo_->setData(QString("undo"));
    connect(undo_, &QAction::triggered, this, &MainWindow::undo);
    redo_ = edit->addAction(tr("&Redo"));
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& k : {QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")})
        if (!redoKeys.contains(k)) redoKeys << k;
    redo_->setShortcuts(redoKeys);
    redo_->setData(QString("redo"));
    connect(redo_, &QAction::triggered, this, &MainWindow::redo);
    edit->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, "cut", [](auto* w) { w->cut(); });
    add(tr("&Copy"), QKeySequence::Copy, "copy", [](auto* w) { w->copy(); });
    add(tr("&Paste"), QKeySequence::Paste, "paste", [](auto* w) { w->paste(); });
    add(tr("Select &All"), QKeySequence::SelectAll, "select-all", [](auto* w) { w->selectAll(); });

    // The items say what they would undo or redo, and follow the focus and the history.
    historySubscription_ = editor_->history().subscribe([this] { updateUndoItems(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateUndoItems(); });
    connect(edit, &QMenu::aboutToShow, this, [this] { updateUndoItems(); });
    updateUndoItems();
}

namespace {

QWidget* focusedTextField() {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

}  // namespace

void MainWindow::undo() {
    if (focusedTextField()) return onFocusedText([](auto* w) { w->undo(); });
    editor_->history().undo();
}

void MainWindow::redo() {
    if (focusedTextField()) return onFocusedText([](auto* w) { w->redo(); });
    editor_->history().redo();
}

void MainWindow::updateUndoItems() {
    if (focusedTextField()) {
        undo_->setText(tr("&Undo"));
        redo_->setText(tr("&Redo"));
        undo_->setEnabled(true);
        redo_->setEnabled(true);
        return;
    }
    const History& h = editor_->history();
    undo_->setText(h.canUndo() ? tr("&Undo %1").arg(QString::fromStdString(h.undoLabel()))
                               : tr("&Undo"));
    redo_->setText(h.canRedo() ? tr("&Redo %1").arg(QString::fromStdString(h.redoLabel()))
                               : tr("&Redo"));
    undo_->setEnabled(h.canUndo());
    redo_->setEnabled(h.canRedo());
}

QAction* MainWindow::fileAction(const QString& id) const {
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->data().toString() == id) return a;
    return nullptr;
}

void MainWindow::menuEvent(const QString& id) {
    if (id == QLatin1String("new") || id == QLatin1String("open") || id == QLatin1String("save") ||
        id == QLatin1String("export"))
        editor_->menuAction(id);
}

void MainWindow::showAbout() {
    QDialog dialog(this);
    dialog.setWindowTitle("Velmo Studio");
    dialog.setObjectName("about");
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(32, 28, 32, 24);
    column->setSpacing(10);
    auto* icon = new QLabel(&dialog);
    QImage image = ui::brandIcon(128);
    icon->setPixmap(
        QPixmap::fromImage(image).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* name = new QLabel(QApplication::applicationDisplayName(), &dialog);
    name->setFont(ui::makeFont({ui::Face::Display, 24}));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    auto* version = new QLabel("Version " + QApplication::applicationVersion(), &dialog);
    version->setFont(ui::makeFont({ui::Face::Mono, 11, 400, 0.08, true}));
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    auto* ok = new QPushButton("OK", &dialog);
    connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignCenter);
    dialog.exec();
}

}  // namespace velmo
