#!/usr/bin/env bash
# Runs a command with an X server of its own, for the Windows programs under Wine:
#   tests/windows/with-xvfb.sh [--prefix DIR] COMMAND [ARGUMENTS...]
# e.g. tests/windows/with-xvfb.sh ctest --test-dir build-windows --output-on-failure
#
# Starts one Xvfb (-noreset: it stays up between the programs that come and go) and beside it
# tests/xhelpers/wm_state.py, which marks windows shown and withdrawn as a window manager does
# (Wine waits 2 s for that at every hide of a window otherwise) and nothing more; sets DISPLAY
# for the command and starts the Wine server of the prefix (DIR, else $WINEPREFIX, else
# build-windows/wineprefix, as tests/windows/wine-run.sh picks it; made first if need be) for
# it, and at the end stops the Wine server and then the X server.
# A Wine server keeps the display it started with, so one still running is stopped first.
# The command's exit status is this script's; it fails if the X server or the keeper of the
# windows' state does not start, or the keeper ends before the command.
set -euo pipefail

wine_prefix_usage=COMMAND
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$@"
set -- "${args[@]}"

stop_wine() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
}
stop_wine

# started_line COMMAND...: starts COMMAND in the background with descriptor 3 on a pipe, sets
# started to its process id and line to the first line it writes there (once it is ready;
# empty when it ends without one).
started_line() {
    local pipe
    pipe=$(mktemp -u)
    mkfifo "$pipe"
    "$@" 3>"$pipe" &
    started=$!
    line=
    read -r line <"$pipe" || true
    rm -f "$pipe"
}
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
xvfb=
keeper=
trap 'stop_wine; [ -z "$keeper" ] || stop "$keeper"; [ -z "$xvfb" ] || stop "$xvfb"' EXIT

# Xvfb picks a free display number and writes it to the pipe once it accepts connections.
started_line Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 2>/dev/null
xvfb=$started
if [ -z "$line" ]; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=:$line
# Debian's Python, which has python3-xlib. It says "ready" once it watches the server, before
# any Wine program can map a window.
started_line /usr/bin/python3 "$root/tests/xhelpers/wm_state.py" 3
keeper=$started
if [ "$line" != ready ]; then
    echo "with-xvfb.sh: tests/xhelpers/wm_state.py did not start" >&2
    exit 1
fi

# The prefix's Wine server and Wine's own programs start here, with this script's output, and
# stay until stop_wine: no test program's output is held by them (see wine-run.sh).
LANG=C.UTF-8 "$root/tests/windows/wine-run.sh" --prefix "$prefix" --start-server

status=0
"$@" || status=$?
if ! kill -0 "$keeper" 2>/dev/null; then
    echo "with-xvfb.sh: tests/xhelpers/wm_state.py ended before the command (windows took 2 s" \
        "longer to hide)" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
