#!/usr/bin/env bash
# Cross-builds the Windows program on Debian 12 into build-windows/ (Release, mingw-w64):
# the library, the desk layer and the Win32 program, their test programs, and what a desk
# installs (tolvik-reader-<version>-win64.zip and its -setup.exe installer). Installs the
# Debian packages it needs first (scripts/debian-packages-windows.txt). Compiler warnings are
# errors in CI (CI=true). The tests then run under Wine:
#   tests/windows/with-xvfb.sh ctest --test-dir build-windows --output-on-failure
# (scripts/test.sh runs them with everything else).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

werror=OFF
[ "${CI:-}" = true ] && werror=ON

tolvik_stage "Debian packages for the Windows build" \
    tolvik_install_packages debian-packages-windows.txt
tolvik_stage "Windows build (mingw-w64, Release)" tolvik_build_windows -DTOLVIK_WERROR=$werror
