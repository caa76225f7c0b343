#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing
# (as root, or through sudo). Sourced by run.sh, test.sh and build-windows.sh; also runs on its
# own (with --windows, the Windows build's packages too, scripts/debian-packages-windows.txt).
set -euo pipefail

tolvik_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# tolvik_install_packages [LIST|PACKAGE...]: the packages of the lists named (debian-packages.txt,
# debian-packages-windows.txt in scripts/), by default of debian-packages.txt, and the
# packages named (one of a list, wanted before the others).
tolvik_install_packages() {
    local wanted missing=() package list lists=("$@")
    [ ${#lists[@]} -eq 0 ] && lists=(debian-packages.txt)
    wanted=$(for list in "${lists[@]}"; do
        case $list in
            *.txt) grep -v -E '^\s*(#|$)' "$tolvik_root/scripts/$list" ;;
            *) echo "$list" ;;
        esac
    done | sort -u)
    for package in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    # The package lists are read once per command: a second call (the Windows build's
    # packages beside the first build) goes straight to installing.
    if [ -z "${tolvik_apt_updated:-}" ]; then
        "${sudo[@]}" apt-get update -q
        tolvik_apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# tolvik_build DIR [cmake options...]: configures (once) and builds into DIR.
tolvik_build() {
    local dir=$1
    shift
    cmake -S "$tolvik_root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

# tolvik_build_windows [cmake options...]: configures (once) and cross-builds the Windows
# program, its tests, zip and installer into build-windows/ (Release).
tolvik_build_windows() {
    tolvik_build "$tolvik_root/build-windows" \
        -DCMAKE_TOOLCHAIN_FILE="$tolvik_root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release "$@"
}

# tolvik_stage NAME COMMAND...: runs one stage and says how long it took.
tolvik_stage() {
    local name=$1 begun=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - begun)) s"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    if [ "${1:-}" = --windows ]; then
        tolvik_install_packages debian-packages.txt debian-packages-windows.txt
    else
        tolvik_install_packages
    fi
fi
