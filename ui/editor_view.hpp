#pragma once
// The editor: the top bar, the page list, the preview stage and the inspector, with the
// new-project dialog and the toast over them. Every command arrives here, from the buttons,
// the keyboard and the menu bar, and becomes an operation of the project store, a file
// flow or the PDF export, confirmed by a toast.

#include "ui/editor_services.hpp"
#include "ui/new_project_dialog.hpp"
#include "ui/preview_canvas.hpp"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace velmo::ui {

class Button;
class PageList;
class ProjectMenu;
class LibraryService;
class ThumbnailCache;
class Toast;

class EditorView : public QWidget {
    Q_OBJECT
  public:
    explicit EditorView(EditorServices services, QWidget* parent = nullptr);
    ~EditorView() override;

    // The menu bar's File commands by id: "new", "open", "save", "export"; any other id,
    // letter case included, is ignored.
    void menuAction(const QString& id);

    // Shows the message in the toast for 2200 ms after the last call.
    void notify(const QString& message);
    // A warning that work is at risk stays long enough to be read.
    void warn(const QString& message);
    QString toastMessage() const;

    // The commands.
    void addPage();
    void duplicatePage();
    void deletePage();
    void previousPage();
    void nextPage();
    void newProject();
    void open();
    void save();
    void exportPdf();
    // The open flow for a chosen file: read away from the interface, then loaded.
    void openFile(const QString& path);

    enum class Tab { Page, Templates };
    Tab activeTab() const { return activeTab_; }
    void setActiveTab(Tab tab);

    bool newProjectOpen() const { return dialog_ != nullptr; }
    void closeNewProject();

    ThumbnailCache& thumbnails() const { return *thumbnails_; }
    History& history() const { return services_.history; }

    // Blocks until the file and storage work started so far has finished (tests, quit).
    void waitForBackgroundWork();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildTopBar(QWidget* bar);
    void buildSidebar(QWidget* sidebar);
    void buildStage(QWidget* stage);
    void buildInspector(QWidget* inspector);
    void refresh(unsigned what);
    void refreshStage();
    void refreshInspector();
    bool handleKey(QKeyEvent* event);
    void finishWrite(const std::string& path, const std::optional<std::string>& error,
                     const QString& success, bool takesName);
    void autosaveState(const std::optional<std::string>& error);

    EditorServices services_;
    ProjectStore& store_;
    Subscription subscription_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
    std::unique_ptr<LibraryService> library_;
    std::unique_ptr<BackgroundAutosave> autosave_;

    QWidget* content_ = nullptr;  // everything but the overlays
    ProjectMenu* projectMenu_ = nullptr;
    QWidget* projectName_ = nullptr;
    QLabel* metaCount_ = nullptr;
    QLabel* metaFormat_ = nullptr;
    Button* duplicateButton_ = nullptr;
    Button* deleteButton_ = nullptr;
    Button* exportButton_ = nullptr;
    QLabel* pageCount_ = nullptr;
    PageList* pageList_ = nullptr;
    QLabel* position_ = nullptr;
    QWidget* templateSep_ = nullptr;
    QLabel* templateLabel_ = nullptr;
    QStackedWidget* canvasArea_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QPointer<PreviewCanvas> canvas_;
    QWidget* pageTab_ = nullptr;
    QWidget* templatesTab_ = nullptr;
    QScrollArea* inspectorBody_ = nullptr;
    QWidget* inspectorPanel_ = nullptr;
    bool inspectorShowsPage_ = false;
    Tab activeTab_ = Tab::Page;
    QPointer<NewProjectDialog> dialog_;
    Toast* toast_ = nullptr;
    QTimer toastTimer_;
    int backgroundJobs_ = 0;
};

}  // namespace velmo::ui
