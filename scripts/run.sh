#!/usr/bin/env bash
# Sets everything up, builds, and runs the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

tolvik_install_packages
tolvik_build "$tolvik_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

sample=$(cat "$tolvik_root/tests/data/example-swipe.txt")
echo "Decoding the sample swipe: $sample"
printf '%s\n' "$sample" | "$tolvik_root/build/tools/tolvik-decode" "$@"
