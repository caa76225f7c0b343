#!/usr/bin/env bash
# startup.sh [BUILD_DIR [READER-OPTION...]]: start-up time (from the process's start to its
# main window mapped) and peak memory of tolvik-reader against the floor program (a bare Qt
# window with one line edit), on a private Xvfb display: a warm-up, then five runs of each;
# prints the medians and their ratios. With options (e.g. --any-layout) tolvik-reader is also
# measured with them, in turn with the others. Exits 1 when tolvik-reader misses a target
# (1.3x the floor's time, 1.2x its memory).
# TOLVIK_BASELINE_READER=PATH also measures another build of tolvik-reader (before a change)
# in turn with the others; TOLVIK_STARTUP_RUNS sets the number of runs (default 5).
# Build first: cmake --build BUILD_DIR --target tolvik-reader startup_floor
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build}
shift || true
# Debian's python3, which has python3-xlib.
exec /usr/bin/python3 "$here/startup_bench.py" \
    "$build/app/tolvik-reader" "$build/tests/bench/startup_floor" "$@"
