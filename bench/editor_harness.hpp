#pragma once
// A real editor window offscreen, for measuring what a person waits for: a project of the
// densest pages opened, its first frame, its page thumbnails, the page list scrolled, a
// slider's step, the preview following a change.

#include "engine/presets.hpp"
#include "project/kv_store.hpp"
#include "project/project.hpp"
#include "project/store.hpp"
#include "project/template_library.hpp"
#include "ui/accessibility.hpp"
#include "ui/editor_view.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <ctime>

#include <memory>
#include <string>
#include <vector>

namespace velmo::bench {

// `count` A4 pages alternating the densest dot page (2 mm, no margin) and the densest
// isometric page (3 mm, no margin), each a value of its own.
inline std::vector<Page> densestPages(int count) {
    std::vector<Page> pages;
    for (int i = 0; i < count; ++i) {
        const bool dots = i % 2 == 0;
        Page p = *makePage(dots ? "dots" : "iso");
        p.set("format", "a4");
        p.set("name", (dots ? "Dots " : "Iso ") + std::to_string(i + 1));
        p.set("params", dots ? Json{{"spacing", 2}, {"margin", 0}, {"dotSize", 0.3 + 0.001 * i}}
                             : Json{{"spacing", 3}, {"margin", 0}, {"snap", 0}});
        p.set("weight", 0.2 + 0.0001 * i);
        pages.push_back(std::move(p));
    }
    return pages;
}

// `count` pages cycling through the pages of every built-in notebook, each a value of its
// own with its own id: a long project as a person makes one.
inline std::vector<Page> notebookPages(int count) {
    std::vector<Page> pages;
    pages.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(pages.size()) < count)
        for (const Preset& preset : presetCatalogue())
            for (Page& p : expandPreset(preset))
                if (static_cast<int>(pages.size()) < count) pages.push_back(std::move(p));
    return pages;
}

// `count` saved styles, one of each of those pages, named "Style N".
inline std::vector<UserTemplate> manyStyles(int count) {
    std::vector<UserTemplate> styles;
    int n = 0;
    for (const Page& p : notebookPages(count))
        styles.push_back(makeUserTemplate("Style " + std::to_string(++n), p));
    return styles;
}

// Sees every paint of the application's widgets.
class PaintWatch : public QObject {
  public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) ++paints;
        return false;
    }
};

struct NullHost : HostBridge {
    std::optional<std::string> saveDialog(const std::string&,
                                          const std::vector<FileFilter>&) override {
        return std::nullopt;
    }
    std::optional<std::string> write_file_bytes(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// The application as the editor's program makes it, offscreen unless a platform is given.
inline std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    ui::loadFonts();
    QApplication::setFont(ui::makeFont({ui::Face::Ui, 13}));
    app->setStyleSheet(ui::styleSheet());
    ui::installAccessibility();
    return app;
}

// That application, made at first use, for benchmarks whose main() is the library's.
inline QApplication& sharedApplication() {
    static int argc = 1;
    static char name[] = "velmo_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the widgets of the last benchmark may outlive the static objects.
    static QApplication* app = makeApplication(argc, argv).release();
    return *app;
}

// The editor as the program shows it, at the window's first size, with `project` loaded
// (the start-up notebook unless one is given), `styles` in its saved-style library and its
// autosave writing in a scratch folder. Makes the application first when there is none.
class Editor {
  public:
    // Without `autosave`, the document keeps nothing in the storage as it changes.
    explicit Editor(Project project = startupProject(std::nullopt),
                    std::vector<UserTemplate> styles = {}, bool autosave = true)
        : storage_(databasePath()),
          library_(storage_),
          stylesStored_(styles.empty() || library_.append(std::move(styles))),
          document_(std::move(project),
                    ui::DocumentServices{host_,
                                         [] { return std::optional<std::string>(); },
                                         autosave ? std::function<KvStore()>([db = databasePath()] {
                                             return KvStore(db);
                                         })
                                                  : std::function<KvStore()>(),
                                         library_,
                                         {}}),
          view_(document_) {
        view_.resize(1280, 860);
        view_.show();
        settle();
    }
    ~Editor() { view_.waitForBackgroundWork(); }

    bool stylesStored() const { return stylesStored_; }
    ProjectStore& store() { return document_.rawStore(); }
    ui::EditorDocument& document() { return document_; }
    ui::EditorView& view() { return view_; }
    // The first widget of the editor that carries the style class.
    template <typename W = QWidget>
    W* find(const QString& cls) {
        for (W* w : view_.findChildren<W*>())
            if (ui::hasClass(w, cls)) return w;
        return nullptr;
    }
    // The page list's scrolling area, and the inspector's.
    QAbstractScrollArea* list() { return find<QAbstractScrollArea>("pages-list"); }
    QAbstractScrollArea* inspectorBody() { return find<QAbstractScrollArea>("right-body"); }

    // Runs the event loop until a frame has been painted. Posted events, the repaint
    // among them, go before timers, as in the program's own loop.
    void untilPainted() {
        const int before = watch_.paints;
        QCoreApplication::sendPostedEvents();
        for (int i = 0; i < 100 && watch_.paints == before; ++i)
            QApplication::processEvents();
    }
    // Widgets painted so far.
    int paints() const { return watch_.paints; }
    // Runs until every thumbnail asked for is drawn and painted.
    void untilThumbnailsShown() {
        int drawn = 0;
        do {
            drawn = view_.thumbnails().drawnCount();
            QApplication::processEvents();  // paints, which ask for pictures
            view_.thumbnails().waitForAll();
        } while (drawn != view_.thumbnails().drawnCount());
        QApplication::processEvents();
    }
    // Runs until every thumbnail asked for is shown and nothing else is queued.
    void settle() {
        untilThumbnailsShown();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }

  private:
    struct ApplicationMade {
        ApplicationMade() {
            if (!QCoreApplication::instance()) sharedApplication();
        }
    };
    std::string databasePath() const { return dir_.filePath("storage.db").toStdString(); }

    ApplicationMade application_;
    QTemporaryDir dir_;
    KvStore storage_;
    UserTemplateLibrary library_;
    bool stylesStored_;
    NullHost host_;
    ui::EditorDocument document_;
    ui::EditorView view_;
    PaintWatch watch_;
};

// CPU time of the calling thread: on a machine shared with other work, what the interface
// thread itself spends, without the time it waits to be scheduled.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's peak resident memory so far, in MiB.
inline double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace velmo::bench
