#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the library under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Debian package from a Release build, then the whole suite.
# Ends with CTest's summary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

tolvik_install_packages
jobs=$(nproc)

echo "== Library tests under AddressSanitizer and UndefinedBehaviorSanitizer"
tolvik_build "$tolvik_root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTOLVIK_LIBRARY_ONLY=ON \
    -DTOLVIK_SANITIZE=ON -DTOLVIK_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$tolvik_root/build-asan" --output-on-failure -j "$jobs"

echo "== Fuzzing"
# clang with libFuzzer; TOLVIK_FUZZ_SECONDS (default 60) is shared among the targets.
CC=clang CXX=clang++ cmake -S "$tolvik_root" -B "$tolvik_root/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIK_FUZZ=ON -DTOLVIK_WERROR=ON \
    -DTOLVIK_FUZZ_SECONDS="${TOLVIK_FUZZ_SECONDS:-60}"
cmake --build "$tolvik_root/build-fuzz" --target tolvik_fuzzers
ctest --test-dir "$tolvik_root/build-fuzz" --output-on-failure -L fuzz

echo "== Debian package"
tolvik_build "$tolvik_root/build-deb" -DCMAKE_BUILD_TYPE=Release -DTOLVIK_WERROR=ON \
    -DTOLVIK_BUILD_TESTS=OFF -DTOLVIK_PACKAGE_TESTS=ON
ctest --test-dir "$tolvik_root/build-deb" --output-on-failure -j "$jobs"

echo "== Whole suite"
tolvik_build "$tolvik_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIK_WERROR=ON
ctest --test-dir "$tolvik_root/build" --output-on-failure -j "$jobs"
