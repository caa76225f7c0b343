#!/usr/bin/env bash
# The time from a card reader's Enter to tolvik-decode's line on standard output, read from
# the reader's own device (--reader): 50 sample swipes typed by a uinput reader in the qemu
# guest of the device tests (tests/readerdevice/guest/), median, fastest and slowest. The
# guest runs under software emulation, so the figure is an upper bound.
# Usage: tests/bench/reader-latency.sh BUILD_DIR (a build with the tests: tolvik-decode and
# reader_guest_tests)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$build/tests/readerdevice/guest
mkdir -p "$work"
"$root/tests/readerdevice/guest/run-guest.sh" "$work" "$build/tools/tolvik-decode" \
    "$work/reader_guest_tests" "$root/tests/data/example-swipe.txt" measure 2>&1 |
    grep -a -o -E '(Enter to line|Guest:).*'
