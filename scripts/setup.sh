#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing
# (as root, or through sudo). Sourced by run.sh, test.sh and build-windows.sh; also runs on its
# own (with --windows, the Windows build's packages too, scripts/debian-packages-windows.txt;
# with --tests, all that the test command installs: those two lists and
# scripts/debian-packages-tests.txt).
set -euo pipefail

tolvik_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# tolvik_missing_packages [LIST|PACKAGE...]: prints those of the packages of the lists named
# (debian-packages.txt, debian-packages-tests.txt, debian-packages-windows.txt in scripts/), by
# default of debian-packages.txt, and of the packages named, that are not installed.
tolvik_missing_packages() {
    local wanted package list lists=("$@")
    [ ${#lists[@]} -eq 0 ] && lists=(debian-packages.txt)
    wanted=$(for list in "${lists[@]}"; do
        case $list in
            *.txt) grep -v -E '^\s*(#|$)' "$tolvik_root/scripts/$list" ;;
            *) echo "$list" ;;
        esac
    done | sort -u)
    for package in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$package"
        fi
    done
}

# Root's commands run through sudo for other users.
tolvik_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "error: neither root nor sudo is available to run: $*" >&2
        return 1
    fi
}

# tolvik_read_package_lists [LIST|PACKAGE...]: reads the package lists (apt-get update), once
# a command, if any of those packages is missing. Installations that go on side by side read
# them first, one at a time.
tolvik_read_package_lists() {
    [ -n "${tolvik_apt_updated:-}" ] && return 0
    [ -z "$(tolvik_missing_packages "$@")" ] && return 0
    tolvik_as_root apt-get update -q
    tolvik_apt_updated=1
}

# tolvik_install_packages [LIST|PACKAGE...]: installs the missing packages of those
# tolvik_missing_packages names.
tolvik_install_packages() {
    local missing
    missing=$(tolvik_missing_packages "$@")
    [ -z "$missing" ] && return 0
    # shellcheck disable=SC2086 # one package a word
    echo "Installing Debian packages:" $missing
    tolvik_read_package_lists "$@"
    # Another installation going on (the test command's others beside it) is waited for.
    # shellcheck disable=SC2086
    tolvik_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends -o DPkg::Lock::Timeout=1200 $missing
}

# tolvik_build DIR [cmake options...]: configures (once) and builds into DIR.
tolvik_build() {
    local dir=$1
    shift
    cmake -S "$tolvik_root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

# tolvik_build_windows [cmake options...]: configures (once) and cross-builds the Windows
# program, its tests, zip and installer into build-windows/ (Release), with SQLite compiled in
# from its pinned source (scripts/sqlite-source.sh: fetched once, then cached).
tolvik_build_windows() {
    local sqlite
    sqlite=$("$tolvik_root/scripts/sqlite-source.sh")
    tolvik_build "$tolvik_root/build-windows" \
        -DCMAKE_TOOLCHAIN_FILE="$tolvik_root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTOLVIK_SQLITE_SOURCE_DIR="$sqlite" "$@"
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
    elif [ "${1:-}" = --tests ]; then
        tolvik_install_packages debian-packages.txt debian-packages-tests.txt \
            debian-packages-windows.txt
    else
        tolvik_install_packages
    fi
fi
