#pragma once
// The application's one window: the editor under the menu bar, titled by its file.

#include <QMainWindow>

#include <functional>

namespace velmo::ui {
class EditorView;
}

namespace velmo {

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The editor's inner size at start, and the least it may be made.
    static constexpr QSize kInnerSize{1280, 860};
    static constexpr QSize kMinimumInnerSize{960, 640};

    explicit MainWindow(ui::EditorView* editor);
    // The editor made by `makeEditor` as the window's child from the start: a finished
    // editor moved into the window is styled again, every widget of it, which cost the
    // start several milliseconds.
    explicit MainWindow(const std::function<ui::EditorView*(QWidget* parent)>& makeEditor);

    ui::EditorView* editor() const { return editor_; }
    // The menu item with this id ("new", "open", "save", "export", "about", "quit" …), for
    // tests.
    QAction* fileAction(const QString& id) const;

    // What the menu bar does with an activated item's id: the four File ids reach the
    // editor, compared exactly; any other id is ignored.
    void menuEvent(const QString& id);

    void showAbout();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setUp();
    void buildMenus();
    void updateTitle();

    ui::EditorView* editor_;
};

}  // namespace velmo
