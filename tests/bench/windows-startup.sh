#!/usr/bin/env bash
# windows-startup.sh [BUILD_DIR]: start-up time of tolvik-reader.exe under Wine (from
# `wine` started to the window mapped) against the floor program (a bare Win32 window with
# one edit box, built the same way), on a private Xvfb display: a warm-up, then seven runs
# of each in turn; prints the medians and their ratio. Exits 1 when tolvik-reader.exe takes
# more than 1.3x the floor's time.
# Build first: cmake --build BUILD_DIR --target tolvik-reader windows_startup_floor
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build-windows}" && pwd)
# Debian's python3, which has python3-xlib.
exec /usr/bin/python3 "$here/windows_startup_bench.py" \
    "$build/windows/tolvik-reader.exe" "$build/tests/windows/windows_startup_floor.exe" \
    "$build/bench-wineprefix"
