#!/usr/bin/env bash
# Sets everything up, builds, and runs every test, in three builds, each made once:
#   1. build-sanitize (clang): the in-process tests (library, desk layer, records, key map,
#      regional helper, decoder) under AddressSanitizer and UndefinedBehaviorSanitizer, then
#      the fuzz targets (about 60 s in all; TOLVIK_FUZZ_SECONDS changes it);
#   2. build-windows (mingw-w64, Release): the Windows program's test programs, its zip and its
#      installer under Wine (tests/windows/with-xvfb.sh: one X server; the Wine prefixes made
#      beside the cross-build), made and run beside the other two builds and their tests;
#   3. build (Release): the whole suite (library, decoder, widgets, the X11 keyboard layer,
#      the end-to-end test under Xvfb) and the Debian package made from that same build, with
#      its checks and its installation into a clean Debian 12 root; beside the build, once
#      its two programs are made, the reader's own device read in a qemu guest
#      (tests/readerdevice/guest/). Ends with CTest's summary.
# What mostly waits (downloads, package installations, Wine's prefixes) goes on beside what
# computes. Each stage prints its time.
# Compiler warnings are errors in CI (CI=true), warnings elsewhere.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = true ] && werror=ON
started=$SECONDS

# What mostly waits on downloads goes on beside the package installation and the builds,
# made once and then cached: the clean-root test's Debian 12 minbase (made by mmdebstrap,
# installed first), the qemu guest's kernel and the Windows build's SQLite source. Their tests
# and builds wait for them, and make them themselves should these have failed.
mkdir -p "$tolvik_root/build"
# What runs beside the stages ends with the command, whatever ends it.
background=()
trap 'kill "${background[@]}" 2>/dev/null || true' EXIT
# The package lists are read first, once, for all the installations beside one another.
first_packages() {
    tolvik_read_package_lists debian-packages.txt debian-packages-tests.txt \
        debian-packages-windows.txt
    tolvik_install_packages mmdebstrap
}
tolvik_stage "Debian packages: the lists, mmdebstrap" first_packages
if "$tolvik_root/tests/package/debian-root.sh" --check >/dev/null 2>&1; then
    "$tolvik_root/tests/package/debian-root.sh" >"$tolvik_root/build/clean-root-base.log" 2>&1 &
    background+=($!)
fi
"$tolvik_root/tests/readerdevice/guest/guest-kernel.sh" >"$tolvik_root/build/guest-kernel.log" 2>&1 &
background+=($!)
# The Windows build's SQLite source (its cross-build waits for it, or fetches it itself).
"$tolvik_root/scripts/sqlite-source.sh" >"$tolvik_root/build/sqlite-source.log" 2>&1 &
background+=($!)

# What the Linux builds need; what only the tests run, and the Windows program's packages,
# are installed beside the first build.
tolvik_stage "Debian packages" tolvik_install_packages debian-packages.txt

# tolvik_wait_beside NAME JOB LOG BEGUN: waits for a stage that ran beside the others, prints
# its output and its time; its failure fails the command.
tolvik_wait_beside() {
    local name=$1 job=$2 log=$3 begun=$4 status=0
    echo "== $name (beside the stages above)"
    wait "$job" || status=$?
    cat "$log"
    echo "== $name (beside the stages above): $((SECONDS - begun)) s"
    [ "$status" -eq 0 ] || exit "$status"
}

# tolvik_wait_all JOB...: waits for every job; fails if any failed.
tolvik_wait_all() {
    local job status=0
    for job in "$@"; do
        wait "$job" || status=$?
    done
    return "$status"
}

# The Windows program: its packages, the cross-build with mingw-w64, then its test programs,
# zip and installer under Wine (tests/windows/with-xvfb.sh: one X server). It goes on beside
# the Linux stages from the first build on: on few cores the builds share them, the fuzzing
# keeps one core busy at a time, and under Wine the tests partly wait. Its output and times
# are printed before the whole suite runs; a failure fails the command.
mkdir -p "$tolvik_root/build-windows"
windows_log=$tolvik_root/build-windows/windows-program.log
windows_program() {
    tolvik_stage "Windows program: Debian packages" \
        tolvik_install_packages debian-packages-windows.txt
    # The Wine prefixes of the tests, of the end-to-end test and of the installer's test are
    # made beside the cross-build: wineboot mostly waits on Wine's own programs starting.
    local prefix prefixes=()
    for prefix in wineprefix tests/windows/e2e-wineprefix \
        tests/windows-dist/installer-wineprefix; do
        "$tolvik_root/tests/windows/wine-run.sh" --prefix "$tolvik_root/build-windows/$prefix" \
            --make-prefix &
        prefixes+=($!)
    done
    tolvik_stage "Windows program: cross-build" tolvik_build_windows -DTOLVIK_WERROR=$werror
    tolvik_stage "Windows program: the Wine prefixes (made beside the cross-build)" \
        tolvik_wait_all "${prefixes[@]}"
    tolvik_stage "Windows program: tests, zip and installer under Wine" \
        "$tolvik_root/tests/windows/with-xvfb.sh" \
        ctest --test-dir "$tolvik_root/build-windows" --output-on-failure -j "$jobs"
}
windows_begun=$SECONDS
windows_program >"$windows_log" 2>&1 &
windows_job=$!
background+=("$windows_job")

# The tests' own tools (apt-get waits for the Windows program's packages first); the suite and
# the guest wait for them.
test_packages_log=$tolvik_root/build/test-packages.log
test_packages_begun=$SECONDS
tolvik_stage "Debian packages for the tests" \
    tolvik_install_packages debian-packages-tests.txt >"$test_packages_log" 2>&1 &
test_packages_job=$!
background+=("$test_packages_job")

sanitize_build() {
    CC=clang CXX=clang++ cmake -S "$tolvik_root" -B "$tolvik_root/build-sanitize" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIK_FUZZ=ON -DTOLVIK_WERROR=$werror \
        -DTOLVIK_FUZZ_SECONDS="${TOLVIK_FUZZ_SECONDS:-60}"
    cmake --build "$tolvik_root/build-sanitize" --target tolvik_sanitized_tests tolvik_fuzzers
}
sanitize_tests() {
    # Each test program runs whole, in one process: a process per test case costs more
    # under the sanitizers than the cases themselves.
    local program
    for program in cardreader/cardreader_tests desk/desk_tests records/records_tests \
        register/register_tests registertool/registertool_tests readerdevice/readerdevice_tests \
        keymap/keymap_tests regional/regional_tests tools/tools_tests; do
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$tolvik_root/build-sanitize/tests/$program" --gtest_brief=1
    done
    ctest --test-dir "$tolvik_root/build-sanitize" --output-on-failure -L fuzz
}
tolvik_stage "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" sanitize_build

tolvik_stage "In-process tests under AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzing" \
    sanitize_tests

# The Release build: first the programs the qemu guests run (the decoder and the test program;
# tolvik-reader and the form it types into, in the guest with this machine's root), then,
# while the reader's own device is read in the guests (Debian 12's kernel; software emulation
# on one core), the rest.
# The whole suite leaves the guest's test out.
release_guest_programs() {
    cmake -S "$tolvik_root" -B "$tolvik_root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTOLVIK_WERROR=$werror -DTOLVIK_PACKAGE_TESTS=ON
    cmake --build "$tolvik_root/build" --target tolvik-decode reader_guest_tests tolvik-reader \
        tolvik_typing_form
}
tolvik_stage "Release build: the programs of the qemu guest" release_guest_programs
tolvik_wait_beside "Debian packages for the tests" "$test_packages_job" "$test_packages_log" \
    "$test_packages_begun"
guest_log=$tolvik_root/build/reader-device-guest.log
guest_begun=$SECONDS
# CTest reads only the guest's folder: the other folders' test lists are read from test
# programs, which are being built.
tolvik_stage "Reader device in a qemu guest" \
    ctest --test-dir "$tolvik_root/build/tests/readerdevice/guest" --output-on-failure \
    -L guest >"$guest_log" 2>&1 &
guest_job=$!
background+=("$guest_job")
tolvik_stage "Release build" cmake --build "$tolvik_root/build"

tolvik_wait_beside "Windows program" "$windows_job" "$windows_log" "$windows_begun"

tolvik_stage "Whole suite and the Debian package" \
    ctest --test-dir "$tolvik_root/build" --output-on-failure -j "$jobs" -LE guest

tolvik_wait_beside "Reader device in a qemu guest" "$guest_job" "$guest_log" "$guest_begun"
echo "== All stages: $((SECONDS - started)) s"
