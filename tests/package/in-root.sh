#!/bin/bash
# Runs inside the clean root (install-in-clean-root.sh copies it there with the package).
#
# usage: in-root.sh fresh|prepared PACKAGE.deb VERSION SWIPE_FILE WINDOW_TIMEOUT
#   fresh     the root is the bare minbase: apt-get fetches the package's dependencies, then
#             the window test's X server and tools
#   prepared  the root already holds those (a saved root of an earlier fresh run)
set -euo pipefail
mode=$1 deb=$2 version=$3 swipe=$4 window_timeout=$5
here=$(dirname "$0")
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin
apt=(apt-get -q -y -o APT::Sandbox::User=root -o Dpkg::Options::=--force-unsafe-io
     -o Dpkg::Use-Pty=0 --no-install-recommends)
log=$here/apt.log
step() { echo "-- $* (at $SECONDS s)"; }
# Runs apt-get quietly; prints its output when it fails, else its summary line.
run_apt() {
    if ! "${apt[@]}" "$@" >"$log" 2>&1; then
        cat "$log"
        echo "error: apt-get $* failed" >&2
        exit 1
    fi
    grep -E 'newly installed' "$log" || true
}

if [ "$mode" = fresh ]; then
    step "apt-get update"
    run_apt update
fi
step "apt-get install ./$(basename "$deb")"
(cd "$(dirname "$deb")" && run_apt install "./$(basename "$deb")")

step "tolvik-decode --version"
got=$(tolvik-decode --version)
echo "$got"
case $got in
    *"$version"*) ;;
    *) echo "error: tolvik-decode --version does not name version $version" >&2; exit 1 ;;
esac

step "the example swipe through tolvik-decode"
status=0
tolvik-decode <"$swipe" >"$here/decoded.json" || status=$?
cat "$here/decoded.json"
if [ "$status" -ne 0 ]; then
    echo "error: tolvik-decode exited with $status on the example swipe" >&2
    exit 1
fi

step "tolvik-register on a register that is not there"
status=0
tolvik-register --file "$here/no-register.sqlite" list 2>"$here/register.err" || status=$?
cat "$here/register.err"
if [ "$status" -ne 2 ] || [ -e "$here/no-register.sqlite" ]; then
    echo "error: tolvik-register exited with $status on a missing register, or made it" >&2
    exit 1
fi

step "the font beside the desktop program"
font=/usr/lib/tolvik-reader/fontawesome-webfont.ttf
if [ ! -L "$font" ] || [ ! -f "$font" ]; then
    echo "error: $font is not a link to an installed file" >&2
    ls -l "$font" >&2 || true
    exit 1
fi
echo "$font -> $(readlink -f "$font")"

if [ "$mode" = fresh ]; then
    step "installing xvfb, xauth and x11-utils for the window test"
    run_apt install xvfb xauth x11-utils
fi
step "tolvik-reader under xvfb-run until its window maps"
xvfb-run --auto-servernum --server-args='-screen 0 1280x1024x24 -noreset' \
    bash "$here/wait-for-window.sh" tolvik-reader "$window_timeout"
step "done"
