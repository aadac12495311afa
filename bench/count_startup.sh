#!/bin/sh
# Instructions of the editor's start, from the process's start to its first painted frame
# (the start-up notebook, a fresh data folder), counted by callgrind: repeatable where the
# start-up bench's clocks swing with the machine's load. The interface thread's total, then
# where it goes (inclusive, in millions; the parts overlap where one calls another), and the
# other threads' totals over the whole run.
#
#   bench/count_startup.sh BUILD_DIR
#
# Needs valgrind and, without a display, xvfb-run.
set -eu
build=${1:?usage: $0 BUILD_DIR}
bench="$(cd "$build" && pwd)/bin/velmo_startup_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
display() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1600x1000x24" "$@"; fi
}
VELMO_DATA_DIR="$work/data" XDG_RUNTIME_DIR="$work" VELMO_STARTUP_CHILD="" \
    display valgrind --tool=callgrind --separate-threads=yes \
    --callgrind-out-file="$work/out" \
    --dump-before='velmo::ui::EditorView::waitForBackgroundWork*' "$bench" >/dev/null 2>&1
# The first dump is the start to the first frame; -01 the interface thread.
main="$work/out.1-01"
callgrind_annotate --inclusive=yes --threshold=100 "$main" 2>/dev/null >"$work/inclusive"
total=$(awk '/PROGRAM TOTALS/ { gsub(",", ""); print $1; exit }' "$work/inclusive")
printf '%-44s %8.1f\n' "interface thread, launch to first frame" "$(echo "$total" | awk '{ print $1 / 1e6 }')"
# The first line naming each function is its inclusive cost.
part() {
    awk -v what="$2" 'index($0, what) { gsub(",", ""); printf "%8.1f", $1 / 1e6; found = 1; exit }
        END { if (!found) printf "%8s", "-" }' "$work/inclusive" | xargs printf "  %-42s %8s\n" "$1"
}
part "the program's loading (before main)" "rtld.c:_dl_start "
part "application and platform" "QApplication::QApplication(int&, char**, int)"
part "fonts loaded (after the configuration)" "velmo::ui::loadFonts()"
part "editor made" "velmo::ui::EditorView::EditorView("
part "  the Page panel made and laid out" "velmo::ui::EditorView::refreshInspector()"
part "  the preview made" "velmo::ui::EditorView::refreshStage()"
part "window and menus" "velmo::MainWindow::setUp()"
part "shown (polished, laid out)" "velmo::presentEditor("
part "painted: the page list" "velmo::ui::PageList::paintEvent("
part "painted: the preview" "velmo::ui::PreviewCanvas::paintEvent("
part "font engines made (all of them)" "QFontDatabasePrivate::loadEngine("
part "text shaped (all of it)" "QTextEngine::shape(int) const"
# The other threads are counted over the whole run (the thumbnails come after the frame).
for f in "$work"/out-*; do
    [ "${f##*-}" = 01 ] && continue
    n=$(callgrind_annotate "$f" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", ""); print $1 }')
    if [ "${n:-0}" -gt 1000000 ]; then
        printf '  %-42s %8.1f\n' "thread ${f##*-}, whole run" "$(echo "$n" | awk '{ print $1 / 1e6 }')"
    fi
done
exit 0
