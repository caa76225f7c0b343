#!/usr/bin/env bash
# Helpers for the clean-root package test, sourced by install-in-clean-root.sh; run on its own
# it makes (or reuses) the cached base and prints its path (with --check it only says, by its
# exit status, whether a root can be made here).
#
# The base is a Debian 12 minbase made by mmdebstrap and cached as a tarball, so later runs
# only unpack it. Its package sources are read from this machine's own apt configuration.
set -euo pipefail

tolvik_suite=bookworm
tolvik_cache_dir=${TOLVIK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvik}

# Prints this machine's configured Debian 12 sources as one-line "deb URI SUITE COMPONENT" entries
# (apt reads sources.list and sources.list.d/ in both formats; other distributions are left out).
tolvik_debian_sources() {
    apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Identifier: Packages' |
        awk -v suite="$tolvik_suite" '$1 == "deb" && ($3 == suite || index($3, suite "-") == 1)' |
        sort -u
}

# Says why no clean root can be made here (and returns 1), or returns 0.
tolvik_root_possible() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "needs root (chroot and mount rights)"
        return 1
    fi
    if ! command -v mmdebstrap >/dev/null; then
        echo "mmdebstrap is not installed"
        return 1
    fi
    if ! unshare --mount --fork true 2>/dev/null; then
        echo "cannot make a private mount namespace (unshare --mount)"
        return 1
    fi
    if [ -z "$(tolvik_debian_sources)" ]; then
        echo "this machine's apt configuration has no Debian 12 ($tolvik_suite) source"
        return 1
    fi
    return 0
}

# Prints the path of the cached base tarball, making it first if there is none.
tolvik_debian_base() {
    local arch base sources=() line include=() lock
    arch=$(dpkg --print-architecture)
    base="$tolvik_cache_dir/debian-12-minbase-$arch.tar"
    mkdir -p "$tolvik_cache_dir"
    # One maker at a time; a second run waits and then finds the tarball made.
    exec {lock}>"$tolvik_cache_dir/base.lock"
    flock "$lock"
    if [ ! -s "$base" ]; then
        while IFS= read -r line; do
            sources+=("$line")
        done < <(tolvik_debian_sources)
        if printf '%s\n' "${sources[@]}" | grep -q ' https://'; then
            include=(--include=ca-certificates)
        fi
        echo "Making the Debian 12 minbase (once; cached in $base)" >&2
        # dpkg's syncs buy nothing here: an interrupted run leaves only the .partial file.
        # The option is for making the base only; the root keeps dpkg's own configuration.
        mmdebstrap --variant=minbase --format=tar --architectures="$arch" "${include[@]}" \
            --dpkgopt=force-unsafe-io \
            --customize-hook='rm -f "$1/etc/dpkg/dpkg.cfg.d/99mmdebstrap"' \
            "$tolvik_suite" "$base.partial" "${sources[@]}" >&2
        mv "$base.partial" "$base"
    fi
    exec {lock}>&-
    printf '%s\n' "$base"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    if ! why=$(tolvik_root_possible); then
        echo "cannot make a clean Debian 12 root here: $why" >&2
        exit 1
    fi
    # --check: only say whether a root can be made here.
    [ "${1:-}" = --check ] && exit 0
    tolvik_debian_base
fi
