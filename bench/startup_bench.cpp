// Start-up: from the program's launch (the moment before it is started) to the first
// painted frame of the window, with the start-up notebook (a fresh data folder) or with a
// project file given to open, against a bare Qt Widgets window of the same size timed the
// same way in the same run (the two alternate, so that a machine's changing load falls on
// both). Each run is a process of its
// own, as a start is; the figures are the minimum and median of the runs, and the median
// of the runs' ratios. Then where the editor's start goes, phase by phase.
//
//   velmo_startup_bench [RUNS] [FILE.vlmo]

#include "engine/allocator.hpp"
#include "host/editor_app.hpp"
#include "host/editor_start.hpp"
#include "host/main_window.hpp"
#include "project/autosave.hpp"
#include "project/kv_store.hpp"
#include "project/project.hpp"
#include "project/recent_files.hpp"
#include "project/template_library.hpp"
#include "ui/appearance.hpp"
#include "ui/editor_document.hpp"
#include "ui/editor_view.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The monotonic clock in milliseconds, the same in every process.
double nowMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// One start: prints the clock at the first frame and once the project is shown, the peak
// kilobytes, and the clock on entering main (what the program's loading took), on stdout.
int oneStart(int argc, char** argv, const std::string& file, double mainMs) {
    velmo::tuneAllocatorForBuilds();
    return velmo::runEditor(argc, argv, file, [mainMs](velmo::MainWindow& window) {
        const double ms = nowMs();
        window.editor()->waitForBackgroundWork();  // the file, when one is opened
        const double loadedMs = nowMs();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f %.1f %ld %.1f\n", ms, loadedMs, usage.ru_maxrss, mainMs);
        std::fflush(stdout);
        QApplication::quit();
    });
}

struct NoHost : velmo::HostBridge {
    std::optional<std::string> saveDialog(const std::string&,
                                          const std::vector<velmo::FileFilter>&) override {
        return std::nullopt;
    }
    std::optional<std::string> write_file_bytes(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// The editor's start taken apart, in the order the program goes (host/editor_app.cpp):
// prints "name|milliseconds" per phase, the first being the program's loading (from the
// launch, `launched` on the monotonic clock, to main).
int phases(int argc, char** argv, double launched, double mainMs) {
    std::vector<std::pair<const char*, double>> times;
    times.emplace_back("loading (launch to main)", mainMs - launched);
    auto t = Clock::now();
    const auto mark = [&](const char* name) {
        times.emplace_back(name, msSince(t));
        t = Clock::now();
    };
    velmo::tuneAllocatorForBuilds();
    std::jthread fontConfiguration = velmo::readFontConfiguration();
    QApplication app(argc, argv);
    std::future<std::vector<QImage>> icon =
        std::async(std::launch::async, velmo::ui::applicationIconImages);
    mark("application and platform");
    velmo::SingleInstance instance(velmo::editorInstancePaths());
    if (instance.start("") != velmo::SingleInstance::Outcome::Primary) return 1;
    mark("single-instance lock and socket");
    fontConfiguration.join();
    mark("font configuration waited for");
    velmo::ui::loadFonts();
    std::jthread faces = velmo::ui::matchFaces();
    QApplication::setFont(velmo::ui::makeFont({velmo::ui::Face::Ui, 13}));
    mark("fonts");
    QApplication::setWindowIcon(velmo::ui::iconOf(icon.get()));
    mark("window icon (drawn beside those)");
    velmo::ui::applyLook(velmo::ui::Look::Light);
    mark("look (style sheet, palette)");
    velmo::EditorStorage opened = velmo::openEditorStorage();
    mark("storage open");
    velmo::AutosaveRead autosaved = velmo::readAutosaveAtStartup(opened.store);
    mark("autosave read");
    velmo::UserTemplateLibrary library(opened.store);
    std::vector<std::string> recent = velmo::readRecentFiles(opened.store);
    mark("saved styles and recent files read");
    NoHost host;
    velmo::ui::EditorDocument document(
        velmo::startupProject(std::move(autosaved.project)),
        {host, [] { return std::optional<std::string>(); },
         [] { return velmo::KvStore::openDefault(); }, library, std::move(recent)});
    velmo::MainWindow window(
        [&document](QWidget* parent) { return new velmo::ui::EditorView(document, parent); });
    velmo::ui::EditorView* editor = window.editor();
    mark("editor, window and menus made");
    if (velmo::ui::DesktopColorScheme* desktop = editor->appearance().desktop())
        desktop->waitForAnswer(300);
    mark("desktop colour scheme asked");
    window.show();
    bool painted = false;
    struct Watch : QObject {
        bool* painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) *painted = true;
            return false;
        }
    } watch;
    watch.painted = &painted;
    editor->installEventFilter(&watch);
    while (!painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    mark("shown and painted");
    editor->removeEventFilter(&watch);
    editor->thumbnails().waitForAll();
    QApplication::processEvents();
    mark("first thumbnails");
    editor->waitForBackgroundWork();
    for (const auto& [name, ms] : times)
        std::printf("%s|%.1f\n", name, ms);
    std::fflush(stdout);
    return 0;
}

// Runs `program` with `env` set to `value` and VELMO_STARTUP_LAUNCHED to the clock at its
// launch, returns what it printed.
std::string run(const char* program, const char* env, const std::string& value) {
    char launched[32];
    std::snprintf(launched, sizeof launched, "%.3f", nowMs());
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        if (env) setenv(env, value.c_str(), 1);
        setenv("VELMO_STARTUP_LAUNCHED", launched, 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const double mainMs = nowMs();
    if (const char* child = std::getenv("VELMO_STARTUP_CHILD"))
        return oneStart(argc, argv, child, mainMs);
    if (std::getenv("VELMO_STARTUP_PHASES")) {
        const char* launched = std::getenv("VELMO_STARTUP_LAUNCHED");
        return phases(argc, argv, launched ? std::atof(launched) : mainMs, mainMs);
    }
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 10);
    const std::string file = argc > 2 ? argv[2] : "";
    char dir[] = "/tmp/velmo-startup-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    setenv("VELMO_DATA_DIR", dir, 1);
    std::vector<double> first, loaded, bare, ratios, toMain, bareToMain;
    long peak = 0, barePeak = 0;
    for (int i = 0; i < runs; ++i) {
        double ms = 0, msLoaded = 0, msBare = 0, msMain = 0, msBareMain = 0;
        long kb = 0, bareKb = 0;
        double launched = nowMs();
        if (std::sscanf(run("/proc/self/exe", "VELMO_STARTUP_CHILD", file).c_str(),
                        "%lf %lf %ld %lf", &ms, &msLoaded, &kb, &msMain) != 4)
            return 1;
        ms -= launched;
        msLoaded -= launched;
        toMain.push_back(msMain - launched);
        launched = nowMs();
        if (std::sscanf(run(VELMO_BARE_WINDOW, nullptr, "").c_str(), "%lf %ld %lf", &msBare,
                        &bareKb, &msBareMain) != 3)
            return 1;
        msBare -= launched;
        bareToMain.push_back(msBareMain - launched);
        first.push_back(ms);
        loaded.push_back(msLoaded);
        bare.push_back(msBare);
        ratios.push_back(ms / msBare);
        peak = std::max(peak, kb);
        barePeak = std::max(barePeak, bareKb);
    }
    const auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-34s min %7.1f ms   median %7.1f ms\n", what, v.front(), v[v.size() / 2]);
    };
    std::printf("%d starts%s%s, each followed by a bare Qt window's\n", runs,
                file.empty() ? "" : " opening ", file.c_str());
    report("launch to the first frame", first);
    if (!file.empty()) report("launch to the project shown", loaded);
    report("bare window: launch to its frame", bare);
    // The libraries the editor links (Qt's printing, network and D-Bus modules, qpdf and
    // what it needs, SQLite) against the bare window's.
    report("launch to main (loading)", toMain);
    report("bare window: launch to main", bareToMain);
    std::printf("%-34s %7.2f (median of the runs' ratios)\n", "editor / bare window",
                median(ratios));
    std::printf("%-34s %7.1f MB (bare window %.1f MB)\n", "peak memory (largest run)",
                peak / 1024.0, barePeak / 1024.0);
    // Where the time goes: the median of each phase over the runs (the start-up notebook).
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;
    for (int i = 0; i < runs; ++i) {
        const std::string out = run("/proc/self/exe", "VELMO_STARTUP_PHASES", "1");
        std::size_t k = 0, at = 0;
        while (at < out.size()) {
            const std::size_t end = out.find('\n', at);
            const std::string line = out.substr(at, end - at);
            at = end == std::string::npos ? out.size() : end + 1;
            const std::size_t bar = line.find('|');
            if (bar == std::string::npos) continue;
            if (names.size() <= k) {
                names.push_back(line.substr(0, bar));
                values.emplace_back();
            }
            values[k++].push_back(std::atof(line.c_str() + bar + 1));
        }
    }
    std::printf("phases of a start, the start-up notebook (median ms):\n");
    for (std::size_t k = 0; k < names.size(); ++k)
        std::printf("  %-32s %7.1f\n", names[k].c_str(), median(values[k]));
    return 0;
}
