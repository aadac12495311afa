#!/usr/bin/env bash
# Installs what building and testing need on Debian 12; quick when everything is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config mold
    nlohmann-json3-dev libsqlite3-dev libqpdf-dev zlib1g-dev libfontconfig-dev
    qt6-base-dev libgl-dev woff2 fonttools
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    qpdf poppler-utils librsvg2-bin
    cups printer-driver-cups-pdf
    xvfb xauth dbus
    desktop-file-utils xdg-utils libfile-mimeinfo-perl shared-mime-info dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
scripts/fetch-fonts.sh
