// Peak memory of the editor, in a process of its own (the peak is the process's):
//
//   velmo_editor_peak              200 of the densest pages opened, every card's thumbnail
//                                  drawn while the list is scrolled to the end a page at a time
//   velmo_editor_peak pages N      N pages opened, the list scrolled to the middle, a page at a
//                                  time for 50 pages, then to the end
//   velmo_editor_peak styles N     the Templates tab with N saved styles, scrolled to the end
//
// Prints the process's peak resident memory at each stage, in MiB.

#include "editor_harness.hpp"

#include "engine/allocator.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using velmo::bench::Editor;
using velmo::bench::peakMiB;

// Scrolls a page at a time, `steps` times or to the end when negative; the steps taken.
int scrollBy(Editor& editor, QAbstractScrollArea* area, int steps) {
    QScrollBar* bar = area->verticalScrollBar();
    int done = 0;
    while (bar->value() < bar->maximum() && (steps < 0 || done < steps)) {
        bar->setValue(bar->value() + bar->pageStep());
        editor.settle();
        ++done;
    }
    return done;
}

int densest() {
    Editor editor;
    const double started = peakMiB();
    editor.store().loadProject({"dense", velmo::bench::densestPages(200)});
    editor.settle();
    const double opened = peakMiB();
    const int steps = editor.list() ? scrollBy(editor, editor.list(), -1) : 0;
    std::printf(
        "peak_rss_mib started=%.1f opened=%.1f scrolled=%.1f (%d scroll steps, %d "
        "thumbnails drawn)\n",
        started, opened, peakMiB(), steps, editor.view().thumbnails().drawnCount());
    return 0;
}

int pages(int count) {
    Editor editor;
    const double started = peakMiB();
    editor.store().loadProject({"long", velmo::bench::notebookPages(count)});
    editor.settle();
    const double opened = peakMiB();
    QAbstractScrollArea* list = editor.list();
    if (!list) return 1;
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    editor.settle();
    const double middle = peakMiB();
    scrollBy(editor, list, 50);
    bar->setValue(bar->maximum());
    editor.settle();
    std::printf(
        "peak_rss_mib pages=%d started=%.1f opened=%.1f middle=%.1f scrolled=%.1f (%d "
        "thumbnails drawn)\n",
        count, started, opened, middle, peakMiB(), editor.view().thumbnails().drawnCount());
    return 0;
}

int styles(int count) {
    Editor editor(velmo::startupProject(std::nullopt), velmo::bench::manyStyles(count));
    editor.settle();
    const double started = peakMiB();
    editor.view().setActiveTab(velmo::ui::EditorView::Tab::Templates);
    editor.view().waitForBackgroundWork();
    editor.settle();
    const double opened = peakMiB();
    QAbstractScrollArea* body = editor.inspectorBody();
    if (!body) return 1;
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    editor.settle();
    std::printf("peak_rss_mib styles=%d started=%.1f opened=%.1f scrolled=%.1f\n", count, started,
                opened, peakMiB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    auto app = velmo::bench::makeApplication(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "pages") == 0) return pages(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "styles") == 0) return styles(std::atoi(argv[2]));
    if (argc != 1) {
        std::fprintf(stderr, "usage: velmo_editor_peak [pages N | styles N]\n");
        return 2;
    }
    return densest();
}
