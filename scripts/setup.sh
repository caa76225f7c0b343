#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing
# (as root, or through sudo). Sourced by run.sh and test.sh; also runs on its own.
set -euo pipefail

tolvik_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

tolvik_install_packages() {
    local wanted missing=() package
    wanted=$(grep -v -E '^\s*(#|$)' "$tolvik_root/scripts/debian-packages.txt")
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
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# tolvik_build DIR [cmake options...]: configures (once) and builds into DIR.
tolvik_build() {
    local dir=$1
    shift
    cmake -S "$tolvik_root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    tolvik_install_packages
fi
