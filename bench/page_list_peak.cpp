// Peak memory of the editor with a project of 200 of the densest pages, every card's
// thumbnail drawn: the editor is shown, the project opened, and the page list scrolled
// from top to bottom a page at a time. Prints the process's peak resident memory.

#include "editor_harness.hpp"

#include "engine/allocator.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    auto app = velmo::bench::makeApplication(argc, argv);
    velmo::bench::Editor editor;
    const double started = velmo::bench::peakMiB();

    editor.store().loadProject({"dense", velmo::bench::densestPages(200)});
    editor.settle();
    const double opened = velmo::bench::peakMiB();

    int steps = 0;
    if (QScrollArea* list = editor.list()) {
        QScrollBar* bar = list->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            editor.settle();
            ++steps;
        }
    }
    std::printf(
        "peak_rss_mib started=%.1f opened=%.1f scrolled=%.1f (%d scroll steps, %d "
        "thumbnails drawn)\n",
        started, opened, velmo::bench::peakMiB(), steps, editor.view().thumbnails().drawnCount());
    return 0;
}
