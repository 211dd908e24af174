#!/usr/bin/env bash
# Installs what Livrana needs on Debian 12 (only what is missing) and builds it.
#   scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-ibase qt6-translations-l10n libicu-dev
    firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
    libzint-dev libquazip1-qt6-dev libxlsxwriter-dev
    fonts-liberation poppler-utils
)

install_missing() {
    local missing=()
    local package
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "livrana: instalando pacotes que faltam: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "livrana: é preciso ser root (ou ter sudo) para instalar: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

build() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

install_missing
if [ $# -gt 0 ]; then
    build "$@"
fi
