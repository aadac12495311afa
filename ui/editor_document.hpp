#pragma once
// The editing object below the widgets: it holds the project (store, history, autosave,
// the file it was opened from or saved to) and has one method per command a person can
// give. Widgets read the store and call these methods; none changes the store itself.
// Every command names its own undo step; continuous input (a slider drag, a held key, a
// handle drag) joins one step through an explicit merge key.

#include "project/autosave.hpp"
#include "project/history.hpp"
#include "project/save_flow.hpp"
#include "project/store.hpp"
#include "project/template_library.hpp"
#include "render/imposition.hpp"
#include "render/pdf_writer.hpp"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace velmo::ui {

class LibraryService;
class Mailbox;
class TaskPool;

// What a message in the toast is: a confirmation, or a failure the person must read.
enum class NoticeKind { Success, Failure };

struct DocumentServices {
    // The save dialog and the file writer. The writer is called away from the interface
    // thread and must not touch any widget; it may block (a pipe without a reader).
    HostBridge& host;
    // The platform's file chooser for opening a project: the chosen path, or nothing.
    std::function<std::optional<std::string>()> chooseProjectFile;
    // Opens a connection of its own to local storage, for the autosave's thread and for
    // keeping the recent files; empty: neither is kept.
    BackgroundAutosave::Opener openStorage;
    // The saved page styles; used only from the library service's thread from now on.
    UserTemplateLibrary& library;
    // The recently used files as stored, newest first.
    std::vector<std::string> recentFiles;
};

class EditorDocument : public QObject {
    Q_OBJECT
  public:
    // The most files File ▸ Open Recent lists.
    static constexpr std::size_t kRecentFiles = 10;

    EditorDocument(Project project, DocumentServices services, QObject* parent = nullptr);
    ~EditorDocument() override;

    const ProjectStore& store() const { return store_; }
    // For tests and benchmarks that arrange a project; the editor goes through commands.
    ProjectStore& rawStore() { return store_; }
    const History& history() const { return history_; }
    LibraryService& library() const { return *library_; }

    // The file the project was opened from or last saved to; nothing for a project that was
    // never saved.
    const std::optional<std::string>& path() const { return path_; }
    // The project differs from what was last opened or saved.
    bool isModified() const { return modified_; }
    // The files opened or saved lately, newest first.
    const std::vector<std::string>& recentFiles() const { return recent_; }
    // The own colours (none of the presets) given to ink or paper lately, newest first.
    const std::vector<std::string>& recentColours() const { return recentColours_; }

    // A continuous input: every change a command of the same merge key makes from now until
    // the gesture goes is one undo step. The gesture ends, and commands of its key are then
    // ignored until it goes, when its page goes, the selection moves, the project is
    // replaced, or a step is undone or redone: a drag never reaches another page.
    class Gesture {
      public:
        Gesture() = default;
        Gesture(Gesture&&) noexcept = default;
        Gesture& operator=(Gesture&& other) noexcept;
        ~Gesture();
        bool live() const;

      private:
        friend class EditorDocument;
        struct State;
        Gesture(EditorDocument* document, std::shared_ptr<State> state);
        void release();
        EditorDocument* document_ = nullptr;
        std::shared_ptr<State> state_;
    };
    Gesture beginGesture(std::string mergeKey, std::string label);
    // Whether a continuous input (a slider or a handle being dragged) is under way.
    bool gestureUnderWay() const;
    // The merge keys of the continuous inputs.
    static std::string paramKey(const std::string& param) { return "param:" + param; }
    static std::string memberKey(const std::string& member) { return "page:" + member; }
    static std::string handleKey(const std::string& handle) { return "handle:" + handle; }

    // The most pages "Add pages…" adds at once.
    static constexpr int kMaxAddedPages = 500;

    // Pages. Duplicate, Delete, the moves, Cut and Copy act on every selected page.
    bool addPage();
    // `count` pages like the current one (its template, parameters and look) after it.
    bool addPages(int count);
    bool duplicatePage();
    bool deletePage();
    // A drag from the card at `from` onto the card at `to`: the selection goes with it when
    // the dragged card is selected.
    bool movePage(int from, int to);
    bool moveUp();
    bool moveDown();
    void select(const std::optional<std::string>& id);
    // Selects these pages with `current` the one shown and edited first.
    void selectPages(const std::optional<std::string>& current, std::vector<std::string> ids);
    void selectAll();
    bool previousPage();
    bool nextPage();
    // Renames a page; an empty name gives back its template's label.
    bool renamePage(const std::string& id, const std::string& name);

    // The selected pages through the system clipboard, as page JSON. Paste puts pages after
    // the current page, with fresh ids; text that holds no pages changes nothing.
    bool copy();
    bool cut();
    bool paste();
    // The clipboard's type of its own for pages.
    static const char* const kPagesMimeType;

    // The look of every selected page. `label` names the parameter in the undo step.
    bool pickTemplate(const std::string& templateId);
    bool setParam(const std::string& key, const Json& value, const std::string& label);
    bool setInk(const std::string& colour);
    bool setPaper(const std::string& colour);
    bool setWeight(double weight);
    // A size of the table by its id, or "custom" with its portrait size in millimetres
    // (taken within 50 to 1000, to hundredths).
    bool setSize(const std::string& format);
    bool setPaperSize(const std::string& format, double width = 0, double height = 0);
    // The size of a tablet's screen, by the profile's id.
    bool setDeviceSize(const std::string& profileId);
    bool setOrientation(const std::string& orientation);
    // Moves a vanishing point of the selected page to (x, y), page millimetres.
    bool moveHandle(const std::string& key, double x, double y);
    // A typed position: the vanishing point `key` of every selected page of the current
    // page's template goes to `mm` along one axis, each page keeping its other coordinate;
    // one step.
    enum class Axis { X, Y };
    bool moveHandle(const std::string& key, Axis axis, double mm);

    // Saved page styles.
    bool applyStyle(const UserTemplate& style);
    void saveStyle(const std::string& name);
    void deleteStyle(const std::string& id);

    // Projects and files. New, Open, Save and Export report through `notice`.
    void newProject(const std::string& typedName, const std::string& presetId = {});
    void open();
    void openFile(const std::string& path);
    void save();
    void saveAs();
    void exportPdf();
    // The PDF as printed with these choices (plain choices: the plain export).
    void exportPdf(const PrintOptions& options);

    // Prints the project with these choices on the printer the system's print dialog set up,
    // off the interface thread; said in the toast when done, stopped or refused.
    void print(std::shared_ptr<QPrinter> printer, const PrintOptions& options);
    bool printing() const { return print_ != nullptr; }
    // Sheets painted so far, of how many.
    std::size_t printedSheets() const;
    std::size_t printSheetCount() const;
    // Stops the print before its next sheet; the printer drops the job.
    void cancelPrint();

    // The scale check on a sheet of that size: printed on the printer, off the interface
    // thread, or saved as a PDF where the save dialog says.
    void printScaleCheck(std::shared_ptr<QPrinter> printer, const SheetSize& sheet);
    void saveScaleCheck(const SheetSize& sheet);

    // The pages (positions in the project) for a tablet's screen: one PNG each into `folder`,
    // off the interface thread, with progress and a way to stop; said in the toast.
    void exportForDevice(const std::vector<std::size_t>& pages, const DeviceScreen& screen,
                         const std::string& folder);
    // The same pages as one PDF the size of the screen, where the save dialog says.
    void exportDevicePdf(const std::vector<std::size_t>& pages, const DeviceScreen& screen);
    bool exportingForDevice() const { return device_ != nullptr; }
    std::size_t devicePagesDone() const;
    std::size_t devicePageCount() const;
    void cancelDeviceExport();

    // The scale correction kept for the printer ("" for printing to a file), read from
    // local storage off the interface thread; `done` hears it here (nothing: none is kept).
    void readScaleCorrection(const std::string& printer,
                             std::function<void(std::optional<double>)> done);
    // Keeps the correction for the printer; said in the toast.
    void keepScaleCorrection(const std::string& printer, double percent);

    // Keeps a setting of the editor's (the appearance chosen) in local storage, away from
    // the interface thread.
    void keepSetting(std::string key, std::string value);

    // Undo and redo of the project's steps.
    void undo();
    void redo();

    // Saves and exports whose file is still being written; a pipe without a reader or a
    // hung mount can keep one waiting. Cancelling stops waiting for it.
    bool writing() const;
    QString writingWhat() const;
    void cancelWrites();

    // Blocks until reads, builds and the autosave started so far have finished (tests).
    // Writes that may block are waited for at most `writeWait` milliseconds.
    void waitForBackgroundWork(int writeWait = 30000);
    // At quit: stops queued work and drawing, writes the pending autosave within `deadline`
    // milliseconds. What could not be kept, in words; empty when all was kept.
    QString shutdown(int deadline);

  Q_SIGNALS:
    // A message for the toast.
    void notice(velmo::ui::NoticeKind kind, const QString& message);
    // The file, its modified state or the recent files changed.
    void fileChanged();
    void recentChanged();
    void recentColoursChanged();
    // Whether a file is being written changed.
    void writingChanged();
    // A print began, painted a sheet or ended.
    void printingChanged();
    // An export for a tablet began, wrote a page or ended.
    void deviceExportChanged();
    // Whether the autosave keeps the latest state, and why not.
    void autosaveStateChanged(const velmo::KeepState& state);
    // At quit, before anything is waited for: background drawing (thumbnails, the preview's
    // pictures) stops, since nobody will see it.
    void stopping();

  private:
    struct Write;
    struct PrintJob;
    struct DeviceJob;
    void runPrint(std::shared_ptr<QPrinter> printer, std::size_t sheets,
                  std::function<std::optional<std::string>(PrintJob&)> paint, QString done);
    void savePdf(std::string suggestedName, std::function<PdfOutput()> build, QString done);
    void changed(const StoreChange& change);
    void endGesture();
    bool gestureDropped(const std::string& mergeKey) const;
    // Every selected page through `rule` (none: left as it is), in one step.
    bool updateSelection(const std::function<std::optional<Page>(const Page&)>& rule,
                         const std::string& label, const std::string& mergeKey);
    bool setMember(const char* member, Json value, const char* label);
    void loadFile(const std::string& path, Project project, const std::string& changed);
    void writeFile(std::string path, std::shared_ptr<const std::string> bytes, QString what,
                   std::function<void()> onSuccess);
    void finishWrite(int id, const std::optional<std::string>& error);
    void markSaved();
    void updateModified();
    void rememberFile(const std::string& path);
    void notifySuccess(const QString& message) { Q_EMIT notice(NoticeKind::Success, message); }
    void notifyFailure(const QString& message) { Q_EMIT notice(NoticeKind::Failure, message); }

    DocumentServices services_;
    ProjectStore store_;
    History history_;
    // Reads of files and builds of documents; their results come back through the mailbox.
    std::unique_ptr<TaskPool> pool_;
    Mailbox* mailbox_ = nullptr;
    std::unique_ptr<LibraryService> library_;
    std::unique_ptr<BackgroundAutosave> autosave_;
    Subscription subscription_;
    std::weak_ptr<Gesture::State> gesture_;
    std::optional<std::string> path_;
    ProjectState saved_;
    bool modified_ = false;
    std::vector<std::string> recent_;
    std::vector<std::string> recentColours_;
    void rememberColour(const std::string& colour);
    int readsAndBuilds_ = 0;
    std::vector<std::shared_ptr<Write>> writes_;
    int lastWrite_ = 0;
    std::shared_ptr<PrintJob> print_;
    std::shared_ptr<DeviceJob> device_;
};

}  // namespace velmo::ui
