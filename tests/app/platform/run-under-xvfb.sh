#!/usr/bin/env bash
# run-under-xvfb.sh COMMAND [ARGS...]: runs COMMAND on a private Xvfb display with the
# keyboard layouts "us,th", then stops the server.
set -euo pipefail

displayfd=$(mktemp)
# -noreset: without it the server resets its keymap when the last client leaves.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$displayfd" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$displayfd"' EXIT

# Xvfb writes its display number once it accepts clients.
for _ in $(seq 100); do
    [ -s "$displayfd" ] && break
    kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$displayfd" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfd")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

setxkbmap -layout us,th
"$@"
