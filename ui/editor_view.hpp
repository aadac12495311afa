#pragma once
// The editor: the top bar, the page list, the preview stage and the inspector, with the
// new-project dialog and the toast over them. Every command arrives here, from the buttons,
// the keyboard and the menu bar, and becomes an operation of the project store, a file
// flow or the PDF export, confirmed by a toast.

#include "ui/device_export_dialog.hpp"
#include "ui/editor_document.hpp"
#include "ui/new_project_dialog.hpp"
#include "ui/preview_canvas.hpp"
#include "ui/print_dialog.hpp"
#include "ui/scale_check_dialog.hpp"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace velmo::ui {

class AppearanceController;
class Button;
class EditorActions;
class PageList;
class ProjectMenu;
class SaveStateIndicator;
class ThumbnailCache;
class Toast;
class WriteStatus;

class EditorView : public QWidget {
    Q_OBJECT
  public:
    explicit EditorView(EditorDocument& document, QWidget* parent = nullptr);
    ~EditorView() override;

    EditorDocument& document() const { return document_; }
    // Every command as an action; the window's menu bar shows them.
    EditorActions& actions() const { return *actions_; }
    // View ▸ Appearance: the look chosen and worn.
    AppearanceController& appearance() const { return *appearance_; }

    // The menu bar's File commands by id: "new", "open", "save", "export"; any other id,
    // letter case included, is ignored.
    void menuAction(const QString& id);

    // Shows the message in the toast for 2200 ms after the last call.
    void notify(const QString& message);
    // A failure, with its warning sign, stays long enough to be read.
    void warn(const QString& message);
    QString toastMessage() const;
    Toast& toast() const { return *toast_; }

    // The commands that are the view's own.
    void newProject();
    // Asks how many pages to add like the current one, and adds them.
    void addPages();
    void zoomIn();
    void zoomOut();
    void fitPage();
    void actualSize();
    // File ▸ Export PDF… and File ▸ Print…: the printing choices with a preview of the
    // sheets, then the save dialog or the system's print dialog.
    void exportPdf();
    void print();
    // File ▸ Export for Device… and File ▸ Print Scale Check….
    void exportForDevice();
    void scaleCheck();
    DeviceExportDialog* deviceDialog() const { return deviceDialog_; }
    ScaleCheckDialog* scaleCheckDialog() const { return scaleCheckDialog_; }
    // The open dialog of printing choices, if any.
    PrintDialog* printDialog() const { return printDialog_; }
    // The system's print dialog: sets the printer up and says whether to print. Tests put a
    // printer to a file in its place.
    void setPrinterChooser(std::function<bool(QPrinter&)> choose) {
        choosePrinter_ = std::move(choose);
    }
    bool hasCanvas() const { return canvas_ != nullptr; }
    PreviewCanvas* canvas() const { return canvas_; }
    PageList* pageList() const { return pageList_; }

    enum class Tab { Page, Templates };
    Tab activeTab() const { return activeTab_; }
    void setActiveTab(Tab tab);

    bool newProjectOpen() const { return dialog_ != nullptr; }
    void closeNewProject();

    ThumbnailCache& thumbnails() const { return *thumbnails_; }

    // Blocks until the file and storage work started so far has finished (tests).
    void waitForBackgroundWork();
    // The mark shown while the project or the saved styles are not kept.
    SaveStateIndicator& saveState() const { return *saveState_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void buildTopBar(QWidget* bar);
    void buildSidebar(QWidget* sidebar);
    void buildStage(QWidget* stage);
    QWidget* emptyState();
    void buildInspector(QWidget* inspector);
    void refresh(unsigned what);
    void refreshStage();
    void refreshInspector();
    void autosaveState(const KeepState& state);
    void openPrintDialog(bool print);
    template <typename D>
    void holdWindowFor(D* dialog, QPointer<D>& slot);

    EditorDocument& document_;
    const ProjectStore& store_;
    Subscription subscription_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
    AppearanceController* appearance_ = nullptr;
    EditorActions* actions_ = nullptr;

    QWidget* content_ = nullptr;  // everything but the overlays
    ProjectMenu* projectMenu_ = nullptr;
    QWidget* projectName_ = nullptr;
    SaveStateIndicator* saveState_ = nullptr;
    QLabel* metaCount_ = nullptr;
    QLabel* metaFormat_ = nullptr;
    WriteStatus* writeStatus_ = nullptr;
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
    QPointer<PrintDialog> printDialog_;
    QPointer<DeviceExportDialog> deviceDialog_;
    QPointer<ScaleCheckDialog> scaleCheckDialog_;
    std::function<bool(QPrinter&)> choosePrinter_;
    QPointer<QWidget> focusBeforeDialog_;
    Toast* toast_ = nullptr;
    QTimer toastTimer_;
};

}  // namespace velmo::ui
