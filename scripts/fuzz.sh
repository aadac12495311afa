#!/usr/bin/env bash
# Builds every libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each `*_fuzz` program for SECONDS (default 60) from the seed
# corpus. Exits non-zero on any finding; the input that caused it is left in
# build-fuzz/fuzz-work/<target>/ to be kept under tests/fixtures/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMO_FUZZ=ON >/dev/null
cmake --build build-fuzz

shopt -s nullglob
targets=(build-fuzz/bin/*_fuzz)
if ((${#targets[@]} == 0)); then
    echo "fuzz: no *_fuzz program in build-fuzz/bin" >&2
    exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
failed=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    work="build-fuzz/fuzz-work/$name"
    # Seeds: the project fixtures, earlier findings and fuzz/corpus. New inputs go to
    # corpus/, which later runs start from.
    rm -rf "$work/seeds"
    mkdir -p "$work/corpus" "$work/seeds"
    cp tests/fixtures/*.vlmo tests/fixtures/fuzz/* fuzz/corpus/* "$work/seeds/" 2>/dev/null || true
    # A target may bring a dictionary of its input's tokens: fuzz/<name without _fuzz>.dict.
    dict=()
    if [[ -f "fuzz/${name%_fuzz}.dict" ]]; then dict=("-dict=fuzz/${name%_fuzz}.dict"); fi
    echo "== $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 "${dict[@]}" \
        -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$work/seeds"; then
        failed+=("$name")
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: findings in ${failed[*]} (inputs in build-fuzz/fuzz-work/)" >&2
    exit 1
fi
echo "fuzz: ${#targets[@]} target(s) clean"
