// Start-up: from the program's main() to the first painted frame of the window, with the
// start-up notebook (a fresh data folder) or with a project file given to open. Each run is
// a process of its own, as a start is; the figures are the minimum and median of the runs.
//
//   velmo_startup_bench [RUNS] [FILE.vlmo]

#include "engine/allocator.hpp"
#include "host/editor_app.hpp"
#include "host/main_window.hpp"
#include "ui/editor_view.hpp"

#include <QApplication>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One start: prints "milliseconds peak-kilobytes" on stdout.
int oneStart(int argc, char** argv, const std::string& file) {
    const auto begin = Clock::now();
    velmo::tuneAllocatorForBuilds();
    return velmo::runEditor(argc, argv, file, [begin](velmo::MainWindow& window) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        window.editor()->waitForBackgroundWork();  // the file, when one is opened
        const double loadedMs =
            std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f %.1f %ld\n", ms, loadedMs, usage.ru_maxrss);
        std::fflush(stdout);
        QApplication::quit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* child = std::getenv("VELMO_STARTUP_CHILD")) return oneStart(argc, argv, child);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string file = argc > 2 ? argv[2] : "";
    char dir[] = "/tmp/velmo-startup-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    setenv("VELMO_DATA_DIR", dir, 1);
    setenv("VELMO_STARTUP_CHILD", file.c_str(), 1);
    std::vector<double> first, loaded;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            execl("/proc/self/exe", argv[0], static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[128] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        double ms = 0, msLoaded = 0;
        long kb = 0;
        if (n <= 0 || std::sscanf(buf, "%lf %lf %ld", &ms, &msLoaded, &kb) != 3) return 1;
        first.push_back(ms);
        loaded.push_back(msLoaded);
        peak = std::max(peak, kb);
    }
    const auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-34s min %7.1f ms   median %7.1f ms\n", what, v.front(), v[v.size() / 2]);
    };
    std::printf("%d starts%s%s\n", runs, file.empty() ? "" : " opening ", file.c_str());
    report("main() to the first frame", first);
    if (!file.empty()) report("main() to the project shown", loaded);
    std::printf("%-34s %7.1f MB\n", "peak memory (largest run)", peak / 1024.0);
    return 0;
}
