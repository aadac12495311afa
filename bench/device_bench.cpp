// A 200-page export for a tablet (reMarkable 2: 1404 x 1872 pixels at 226 ppi) against the
// plain PNG export of the same pages at the same density; the goal is within 1.2 times.
// Each runs in a process of its own so that its peak memory is its own:
//   velmo_device_bench device | plain
// prints the milliseconds per page and the process's peak resident memory.

#include "engine/allocator.hpp"
#include "engine/presets.hpp"
#include "project/project.hpp"
#include "render/qt/device_export.hpp"
#include "render/qt/painter.hpp"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Ten start-up notebooks: a grid and eighteen dot pages, then a grid again, ten times.
std::vector<velmo::Page> pages() {
    std::vector<velmo::Page> out;
    const auto one = velmo::expandPreset(velmo::startupPreset());
    for (int i = 0; i < 10; ++i)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    const bool device = argc > 1 && std::strcmp(argv[1], "device") == 0;
    const bool plain = argc > 1 && std::strcmp(argv[1], "plain") == 0;
    if (!device && !plain) {
        std::fprintf(stderr, "usage: velmo_device_bench device | plain\n");
        return 2;
    }
    const auto notebook = pages();
    const velmo::DeviceScreen screen = *velmo::deviceScreen("remarkable2");
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    if (device) {
        // The files are counted, not kept: the disk is not what is measured.
        const auto done = velmo::exportForDevice(notebook, screen, {}, "/nowhere",
                                                 [&](const std::string&, const std::string& png) {
                                                     bytes += png.size();
                                                     return std::optional<std::string>();
                                                 });
        if (done.error) {
            std::fprintf(stderr, "%s\n", done.error->c_str());
            return 1;
        }
    } else {
        for (const velmo::Page& page : notebook) {
            std::string error;
            const auto png = velmo::pagePng(page, screen.ppi, &error);
            if (!png) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            bytes += png->size();
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu pages, %.1f ms a page, %.1f MB of PNG, peak_rss_mib=%.1f\n",
                device ? "device" : "plain", notebook.size(), ms / notebook.size(), bytes / 1e6,
                peakMiB());
    return 0;
}
