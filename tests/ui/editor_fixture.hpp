#pragma once
// An editor on its own, offscreen, with a private data folder, a host whose dialogs answer
// at once, and helpers that find widgets by their style classes and drive them as a person
// would.

#include "project/autosave.hpp"
#include "project/kv_store.hpp"
#include "project/template_library.hpp"
#include "ui/editor_actions.hpp"
#include "ui/editor_document.hpp"
#include "ui/editor_view.hpp"
#include "ui/page_list.hpp"
#include "ui/theme.hpp"
#include "ui/toast.hpp"

#include "support/pages.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace velmo::testing {

// The caption of an inspector control.
inline QString caption(const QWidget* control) {
    for (const QLabel* l : control->findChildren<QLabel*>())
        if (ui::hasClass(l, "control-label")) return l->text();
    return {};
}

// The save dialog answers with `chosen` (nothing: cancelled); files are written for real.
struct FakeHost : HostBridge {
    std::optional<std::string> chosen;
    std::optional<std::string> writeError;  // set: every write fails with it
    struct Dialog {
        std::string defaultPath;
        std::vector<FileFilter> filters;
    };
    std::vector<Dialog> dialogs;

    std::optional<std::string> saveDialog(const std::string& defaultPath,
                                          const std::vector<FileFilter>& filters) override {
        dialogs.push_back({defaultPath, filters});
        return chosen;
    }
    std::optional<std::string> write_file_bytes(const std::string& path,
                                                const std::string& contents) override {
        if (writeError) return writeError;
        std::ofstream out(path, std::ios::binary);
        out << contents;
        return out ? std::nullopt : std::optional<std::string>("cannot write");
    }
};

// Every widget under `root` that carries the style class, in creation order.
template <typename W = QWidget>
std::vector<W*> findAll(const QWidget* root, const QString& cls) {
    std::vector<W*> out;
    for (W* w : root->findChildren<W*>())
        if (ui::hasClass(w, cls)) out.push_back(w);
    return out;
}

template <typename W = QWidget>
W* find(const QWidget* root, const QString& cls) {
    const auto all = findAll<W>(root, cls);
    return all.empty() ? nullptr : all.front();
}

// The visible widgets of a class only.
template <typename W = QWidget>
std::vector<W*> findShown(const QWidget* root, const QString& cls) {
    std::vector<W*> out;
    for (W* w : findAll<W>(root, cls))
        if (w->isVisibleTo(root->window())) out.push_back(w);
    return out;
}

class EditorTest : public ::testing::Test {
  protected:
    // The project the editor starts with; the start-up notebook unless a test says otherwise.
    virtual Project startProject() { return startupProject(std::nullopt); }
    // The storage file the autosave writes to.
    virtual std::string autosavePath() { return dir / "storage.db"; }

    void SetUp() override {
        storage = std::make_unique<KvStore>(dir / "storage.db");
        library = std::make_unique<UserTemplateLibrary>(*storage);
        const std::string path = autosavePath();
        document = std::make_unique<ui::EditorDocument>(
            startProject(),
            ui::DocumentServices{host,
                                 [this] {
                                     if (onChoose) onChoose();
                                     return openChoice;
                                 },
                                 [path] { return KvStore(path); }, *library, recentFiles()});
        store = &document->rawStore();
        history = &document->history();
        view = std::make_unique<ui::EditorView>(*document);
        editor = view.get();
        view->resize(1280, 860);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        view->waitForBackgroundWork();
        view.reset();
        document.reset();
    }
    // The recent files the editor starts with.
    virtual std::vector<std::string> recentFiles() { return {}; }

    // The command with this id, as the menus, buttons and keys give it.
    QAction* action(const QString& id) const { return editor->actions().action(id); }
    void trigger(const QString& id) {
        QAction* a = action(id);
        ASSERT_TRUE(a) << id.toStdString();
        a->trigger();
    }

    // Export PDF… and Print… ask for the printing choices first: takes them as they stand.
    void acceptPrintChoices() {
        ui::PrintDialog* dialog = editor->printDialog();
        ASSERT_TRUE(dialog) << "no printing choices open";
        click(dialog->acceptButton());
    }

    template <typename W = QWidget>
    W* find(const QString& cls) const {
        return testing::find<W>(view.get(), cls);
    }
    template <typename W = QWidget>
    std::vector<W*> findShown(const QString& cls) const {
        return testing::findShown<W>(view.get(), cls);
    }

    void click(QWidget* w, QPoint at = {}) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }
    // A key pressed where the keyboard focus is (or on the window).
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
        QTest::keyClick(target, k, mods);
    }
    // Lets queued work (thumbnails, file reads and writes, the autosave) finish.
    void settle() {
        editor->waitForBackgroundWork();
        QApplication::processEvents();
    }

    TempDir dir;
    ScopedEnv env{"VELMO_DATA_DIR", dir.path().string()};
    std::unique_ptr<KvStore> storage;
    std::unique_ptr<UserTemplateLibrary> library;
    std::unique_ptr<ui::EditorDocument> document;
    ProjectStore* store = nullptr;  // the document's, for arranging a project
    const History* history = nullptr;
    FakeHost host;
    std::optional<std::string> openChoice;  // what the file chooser answers
    std::function<void()> onChoose;         // called when it is shown
    std::unique_ptr<ui::EditorView> view;
    ui::EditorView* editor = nullptr;  // the same, also once something else owns it
};

}  // namespace velmo::testing
