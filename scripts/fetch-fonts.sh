#!/usr/bin/env bash
# Fetches the editor's three font families from the npm registry into third_party/fonts/,
# with their licences. The files are committed, so this runs only when some are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/fonts

# package  version  files (under the package's files/ folder)
fonts=(
    "@fontsource/instrument-serif 5.3.0 instrument-serif-latin-400-normal instrument-serif-latin-400-italic instrument-serif-latin-ext-400-normal instrument-serif-latin-ext-400-italic"
    "@fontsource/geist-sans 5.3.0 geist-sans-latin-300-normal geist-sans-latin-400-normal geist-sans-latin-500-normal geist-sans-latin-600-normal geist-sans-latin-700-normal"
    "@fontsource/jetbrains-mono 5.3.1 jetbrains-mono-latin-400-normal jetbrains-mono-latin-500-normal jetbrains-mono-latin-600-normal jetbrains-mono-latin-ext-400-normal jetbrains-mono-latin-ext-500-normal jetbrains-mono-latin-ext-600-normal"
)

missing=0
for entry in "${fonts[@]}"; do
    read -r package version files <<<"$entry"
    name=${package#@fontsource/}
    for f in $files; do [[ -f $dest/$f.woff2 ]] || missing=1; done
    [[ -f $dest/LICENSE-$name ]] || missing=1
done
((missing)) || exit 0

command -v npm >/dev/null || { echo "fetch-fonts: npm is needed to fetch the fonts" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dest"
for entry in "${fonts[@]}"; do
    read -r package version files <<<"$entry"
    name=${package#@fontsource/}
    (cd "$work" && npm pack --silent "$package@$version" >/dev/null)
    mkdir -p "$work/$name"
    tar xzf "$work"/fontsource-"$name"-"$version".tgz -C "$work/$name"
    for f in $files; do cp "$work/$name/package/files/$f.woff2" "$dest/"; done
    cp "$work/$name/package/LICENSE" "$dest/LICENSE-$name"
done
echo "fetch-fonts: fonts in $dest"
