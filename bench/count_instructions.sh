#!/bin/sh
# Instructions and simulated cache misses of the preview's builds and paints, every
# template at its densest on A4, at pixel ratio 1 and 2: repeatable where clocks are not.
# Counted by callgrind over TIMES builds or one-band paints (velmo_canvas_bench --probe),
# per call. The last level simulated is a 2 MiB cache, what one core has to itself here.
#
#   bench/count_instructions.sh BUILD_DIR [TEMPLATE...]
set -eu
build=${1:?usage: $0 BUILD_DIR [TEMPLATE...]}
shift
bench="$build/bin/velmo_canvas_bench"
templates=${*:-blank grid lineSingle lineDouble dots iso hex polar persp1 persp1Room persp2 persp3 storyboard caligrafia pentagrama}
times=4
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Millions per call of: instructions, first-level data misses, last-level misses.
count() {
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --cache-sim=yes --LL=2097152,16,64 \
        --callgrind-out-file="$out" --toggle-collect="$2" "$bench" --probe="$1:$times" \
        >/dev/null 2>&1
    callgrind_annotate "$out" 2>/dev/null | awk -v n="$times" '/PROGRAM TOTALS/ {
        gsub(",", ""); printf "%8.2f %7.3f %7.3f", $1 / n / 1e6, ($5 + $6) / n / 1e6, ($8 + $9) / n / 1e6 }'
}
printf '%-12s %-6s %8s %7s %7s\n' template what Minstr MD1miss MLLmiss
for t in $templates; do
    printf '%-12s %-6s %s\n' "$t" build "$(count "build:$t:1" 'velmo::ui::buildSheet(velmo::Page const&)')"
    for r in 1 2; do
        printf '%-12s %-6s %s\n' "$t" "paint$r" "$(count "paint:$t:$r" 'velmo::ui::paintSheet(velmo::ui::SheetRequest const&, velmo::ui::SheetBuild const&, velmo::ui::TaskPool*, int)')"
    done
done
