#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine:
#   tests/windows/wine-run.sh [--prefix DIR] PROGRAM [ARGUMENTS...]
#   tests/windows/wine-run.sh [--prefix DIR] --make-prefix
#   tests/windows/wine-run.sh [--prefix DIR] --start-server
# CTest puts it before every Windows test program (CMAKE_CROSSCOMPILING_EMULATOR, with
# --prefix build-windows/wineprefix). PROGRAM may also be one of Wine's own (reg, cmd, ...).
#
# The prefix is DIR, else $WINEPREFIX, else build-windows/wineprefix of this tree. It is made
# once, on first use, under a lock, so test programs started side by side wait for the one
# that makes it and all share it. With --make-prefix it only makes the prefix (if it is not
# made yet) and runs no program: a test run can have it made early, e.g. beside the build; no
# X server is needed for that. Wine's debug output is off, and no Mono or Gecko is looked
# for. The program's exit status is this script's.
#
# Wine starts one wineserver per prefix and keeps it a few seconds after its last program;
# whoever starts a run of tests ends it with `wineserver -k` (tests/windows/with-xvfb.sh does).
# Wine's own programs (services, devices, the desktop) keep the standard error of the program
# that starts them, and live as long as the server has programs to serve: a runner that reads
# a test program's output to the end (CTest, Python's subprocess.run) would wait for them too.
# --start-server (on the display the programs will use) makes the prefix if need be and starts
# the server to stay until `wineserver -k` (-p), and Wine's own programs with this script's
# standard error, so that no test program starts them.
set -euo pipefail

wine_prefix_usage=PROGRAM
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$@"
set -- "${args[@]}"

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=${TOLVIK_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

# A prefix is whole once wineboot has written its registry; an interrupted one is made anew.
if [ ! -f "$prefix/.tolvik-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.tolvik-ready" ]; then
        rm -rf "$prefix"
        begun=$SECONDS
        echo "wine-run.sh: making the Wine prefix $prefix" >&2
        wineboot -i >/dev/null 2>&1
        touch "$prefix/.tolvik-ready"
        echo "wine-run.sh: Wine prefix made in $((SECONDS - begun)) s" >&2
    fi
    flock -u 9
    exec 9>&-
fi
if [ "$*" = --make-prefix ]; then
    exit 0
fi
if [ "$*" = --start-server ]; then
    if ! wineserver -p </dev/null >/dev/null; then
        echo "wine-run.sh: no Wine server started for $prefix (is one running? wineserver -k" \
            "stops it)" >&2
        exit 1
    fi
    set -- cmd /c exit 0
    exec wine "$@" </dev/null >/dev/null
fi

exec wine "$@"
