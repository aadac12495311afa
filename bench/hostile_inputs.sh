#!/usr/bin/env bash
# Time and peak memory of `velmo` on crafted inputs, one line per case:
#   bench/hostile_inputs.sh [BIN_DIR]     (default build/bin)
# Each run is limited to 4 GiB of address space and 10 minutes, so that an unbounded build
# fails instead of taking the machine. The small inputs are tests/fixtures/hostile/; the
# large ones (a sparse file, a million pages, objects of 100,000 members) are made here.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
fixtures=$here/tests/fixtures/hostile
for tool in /usr/bin/time prlimit timeout awk; do
    command -v "$tool" >/dev/null || { echo "hostile_inputs: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELMO_DATA_DIR=$work/data

truncate -s 3G "$work/sparse.vlmo"
mkfifo "$work/fifo.vlmo"
awk 'BEGIN { printf "{\"pages\":[{}"; for (i = 1; i < 1000000; i++) printf ",{}"; print "]}" }' \
    >"$work/blank-1m.vlmo"
members() { awk 'BEGIN { for (i = 0; i < 100000; i++) printf "%s\"k%06d\":%d", (i ? "," : ""), i, i }'; }
echo "{\"pages\":[{\"templateId\":\"dots\",$(members)}]}" >"$work/page-members.vlmo"
echo "{\"pages\":[{\"templateId\":\"dots\",\"params\":{$(members)}}]}" >"$work/params-members.vlmo"
echo "[{\"templateId\":\"dots\",\"name\":\"wide\",\"params\":{$(members)}}]" >"$work/styles-members.json"
awk 'BEGIN { printf "{\"pages\":["; for (i = 0; i < 500; i++)
    printf "%s{\"templateId\":\"iso\",\"format\":\"a4\",\"params\":{\"spacing\":%.6f,\"margin\":0}}",
        (i ? "," : ""), 0.77 + i * 1e-6; print "]}" }' >"$work/iso-densest-x500.vlmo"
echo '{"pages":[{"templateId":"polar","params":{"rings":240000}}]}' >"$work/polar-rings-240k.vlmo"
echo 'hello, this is not JSON' >"$work/not-json.vlmo"

# run LABEL TIMEOUT COMMAND...: status, wall and CPU seconds, peak resident MB, output
# bytes, and the first line of standard error without the program and file names.
run() {
    local label=$1 limit=$2
    shift 2
    local stats=$work/time out=$work/out err=$work/err
    /usr/bin/time -f "%e %U %S %M" -o "$stats" timeout "$limit" prlimit --as=$((4 << 30)) "$@" \
        >"$out" 2>"$err"
    local status=$?
    # The last line: GNU time puts a note about a failed status before it.
    read -r wall user sys peak < <(tail -n 1 "$stats")
    printf '%-36s %4s %8ss %8ss %9.1f MB %11s B  %s\n' "$label" "$status" "$wall" \
        "$(awk "BEGIN { print $user + $sys }")" "$(awk "BEGIN { print $peak / 1024 }")" \
        "$(stat -c %s "$out")" "$(head -n 1 "$err" | sed 's/^velmo: [^:]*: //' | cut -c 1-100)"
}

v=$bin/velmo
printf '%-36s %4s %9s %9s %12s %13s  %s\n' case exit wall cpu peak output stderr
run "export /dev/zero" 600 "$v" export /dev/zero -o "$work/x.pdf"
run "export 3 GB sparse file" 600 "$v" export "$work/sparse.vlmo" -o "$work/x.pdf"
run "styles import /dev/zero" 600 "$v" styles import /dev/zero
run "export FIFO without writer" 10 "$v" export "$work/fifo.vlmo" -o "$work/x.pdf"
run "primitives 20 densest iso pages" 600 "$v" primitives "$fixtures/iso-densest-x20.vlmo"
run "primitives 200 densest iso pages" 600 "$v" primitives "$fixtures/iso-densest-x200.vlmo"
run "export PDF 20 densest iso pages" 600 "$v" export "$fixtures/iso-densest-x20.vlmo" -o "$work/x.pdf"
run "export PDF 200 densest iso pages" 600 "$v" export "$fixtures/iso-densest-x200.vlmo" -o "$work/x.pdf"
run "export PDF 500 densest iso pages" 600 "$v" export "$work/iso-densest-x500.vlmo" -o "$work/x.pdf"
run "export PDF 1,000,000 {} pages" 600 "$v" export "$work/blank-1m.vlmo" -o "$work/x.pdf"
run "export page of 100,000 members" 600 "$v" export "$work/page-members.vlmo" -o "$work/x.pdf"
run "export params of 100,000 members" 600 "$v" export "$work/params-members.vlmo" -o "$work/x.pdf"
run "styles import 100,000 members" 600 "$v" styles import "$work/styles-members.json"
run "styles list after it" 600 "$v" styles list
run "PNG polar 100,000 rings" 600 "$v" export "$fixtures/polar-rings-100k.vlmo" -o "$work/x.png"
run "PNG polar 240,000 rings" 600 "$v" export "$work/polar-rings-240k.vlmo" -o "$work/x.png"
run "PNG polar 100,000 rings 1200 dpi" 600 "$v" export "$fixtures/polar-rings-100k.vlmo" \
    -o "$work/x.png" --dpi 1200
run "PNG dots dotSize 250001" 600 "$v" export "$fixtures/dots-size-250001.vlmo" -o "$work/x.png"
run "PNG persp1Room gridCount 1e5" 600 "$v" export "$fixtures/room-grid-1e5.vlmo" -o "$work/x.png"
run "PNG caligrafia slantSpacing 0.01" 600 "$v" export "$fixtures/slant-spacing-0.01.vlmo" \
    -o "$work/x.png"
run "refuse storyboard rows 1e5" 600 "$v" export "$fixtures/storyboard-rows-1e5.vlmo" -o "$work/x.pdf"
run "refuse grid spacing 1e-9" 600 "$v" export "$fixtures/grid-spacing-1e-9.vlmo" -o "$work/x.pdf"
run "refuse polar spokes 1e12" 600 "$v" export "$fixtures/polar-spokes-1e12.vlmo" -o "$work/x.pdf"
run "refuse a file that is not JSON" 600 "$v" export "$work/not-json.vlmo" -o "$work/x.pdf"
for page in 1 2 3; do
    "$v" export "$fixtures/not-finite.vlmo" -o "$work/p.svg" --page "$page" 2>/dev/null
    printf 'not-finite page %s: %s NaN or Infinity in the SVG, %s null in the primitives\n' "$page" \
        "$(grep -c 'NaN\|Infinity' "$work/p.svg")" \
        "$("$v" primitives "$fixtures/not-finite.vlmo" --page "$page" | grep -o null | wc -l)"
done
