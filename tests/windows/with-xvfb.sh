#!/usr/bin/env bash
# Runs a command with an X server of its own, for the Windows programs under Wine:
#   tests/windows/with-xvfb.sh [--prefix DIR] COMMAND [ARGUMENTS...]
# e.g. tests/windows/with-xvfb.sh ctest --test-dir build-windows --output-on-failure
#
# Starts one Xvfb (-noreset: it stays up between the programs that come and go), sets DISPLAY
# for the command, and at the end stops the Wine server of the prefix (DIR, else $WINEPREFIX,
# else build-windows/wineprefix, as tests/windows/wine-run.sh picks it) and then the X server.
# A Wine server keeps the display it started with, so one still running is stopped first.
# The command's exit status is this script's.
set -euo pipefail

wine_prefix_usage=COMMAND
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$@"
set -- "${args[@]}"

stop_wine() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
}
stop_wine

# Xvfb picks a free display number and writes it to the pipe once it accepts connections.
ready=$(mktemp -u)
mkfifo "$ready"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$ready" 2>/dev/null &
xvfb=$!
trap 'stop_wine; kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
read -r display <"$ready"
rm -f "$ready"
if [ -z "$display" ]; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    exit 1
fi

status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
