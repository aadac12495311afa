// One step of a parameter slider on the densest page, from the control's report through the
// store and every view that follows it to the repainted window, in the real editor
// offscreen. Whatever the stage and the page list draw is part of the figure.

#include "project/store.hpp"
#include "project/template_library.hpp"
#include "ui/editor_view.hpp"
#include "ui/slider_control.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QApplication>
#include <QScrollArea>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace velmo {
namespace {

struct NoHost : HostBridge {
    std::optional<std::string> saveDialog(const std::string&,
                                          const std::vector<FileFilter>&) override {
        return std::nullopt;
    }
    std::optional<std::string> write_file_bytes(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

QApplication& application() {
    static int argc = 1;
    static char name[] = "velmo_ui_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        ui::loadFonts();
        QApplication::setFont(ui::makeFont({ui::Face::Ui, 13}));
        a->setStyleSheet(ui::styleSheet());
        return a;
    }();
    return *app;
}

// The editor at its window size on an A4 page of dots 2 mm apart, edge to edge: the densest
// page the sliders reach (more than 15,000 dots).
struct Editor {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmo-ui-bench";
    std::unique_ptr<KvStore> storage;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<UserTemplateLibrary> library;
    std::unique_ptr<History> history;
    NoHost host;
    std::unique_ptr<ui::EditorView> view;
    ui::RangeInput* dotSize = nullptr;

    Editor() {
        application();
        std::filesystem::create_directories(dir);
        const std::string db = (dir / "storage.db").string();
        storage = std::make_unique<KvStore>(db);
        auto page = makePage("dots", {{"format", "a4"}});
        page->set("params", {{"spacing", 2}, {"margin", 0}, {"snap", 0}, {"dotSize", 0.6}});
        store = std::make_unique<ProjectStore>(Project{"bench", {*page}});
        library = std::make_unique<UserTemplateLibrary>(*storage);
        history = std::make_unique<History>(*store);
        view = std::make_unique<ui::EditorView>(
            ui::EditorServices{*store, *history, *library, host, [] { return std::optional<std::string>(); },
                               [db] { return KvStore(db); }});
        view->resize(1280, 860);
        view->show();
        while (!view->windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        for (auto* control : view->findChildren<ui::SliderControl*>())
            if (control->input()->accessibleName() == "Dot size") dotSize = control->input();
        // In view, as under a person's pointer: a slider below the fold would not repaint.
        auto* body = view->findChild<QScrollArea*>("right-body");
        if (body && dotSize) body->ensureWidgetVisible(dotSize);
        settle();
        qApp->installEventFilter(&paints);
    }
    ~Editor() {
        view->waitForBackgroundWork();
        view.reset();
        std::filesystem::remove_all(dir);
    }
    void settle() {
        view->waitForBackgroundWork();
        QApplication::processEvents();
    }
    // One step, as an arrow key or a drag makes it: the report, the store's change, and the
    // paint of everything that changed.
    void step(int position) {
        dotSize->setValue(position);
        QApplication::processEvents();
        // Whatever repaint is still pending, done now rather than at the next frame.
        QEvent update(QEvent::UpdateRequest);
        QApplication::sendEvent(view.get(), &update);
    }

    // Counts the widgets painted, to show that the figure includes the repaint.
    struct PaintCount : QObject {
        long n = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++n;
            return false;
        }
    } paints;
};

void BM_SliderStep(benchmark::State& state) {
    Editor editor;
    if (!editor.dotSize) {
        state.SkipWithError("no Dot size slider");
        return;
    }
    int k = editor.dotSize->value();
    for (auto _ : state)
        editor.step(k ^= 1);
    state.counters["paints/step"] =
        static_cast<double>(editor.paints.n) / static_cast<double>(state.iterations());
    const Page& page = *editor.store->selected();
    const auto built = buildPage(page, pageSize(page), page.lineWeight());
    state.counters["elements"] = built ? static_cast<double>(built->size()) : 0;
}

// The same step until the page's thumbnail, redrawn on a worker, is delivered (the page
// card's size).
void BM_SliderStepToThumbnail(benchmark::State& state) {
    Editor editor;
    if (!editor.dotSize) {
        state.SkipWithError("no Dot size slider");
        return;
    }
    int k = editor.dotSize->value();
    for (auto _ : state) {
        editor.step(k ^= 1);
        editor.view->thumbnails().thumbnail("bench-card", *editor.store->selected(), QSize(58, 40),
                                            1);
        editor.view->thumbnails().waitForAll();
    }
}

BENCHMARK(BM_SliderStep)
    ->Name("inspector/slider-step")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SliderStepToThumbnail)
    ->Name("inspector/slider-step+thumbnail")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmo
