#!/usr/bin/env bash
# Sets everything up, builds, and starts the desktop program tolvik-reader on the user's
# display. Without a display it says so and shows the command-line decoder instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

tolvik_install_packages
tolvik_build "$tolvik_root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    decoder="$tolvik_root/build/tools/tolvik-decode"
    sample=$(cat "$tolvik_root/tests/data/example-swipe.txt")
    cat <<EOF
There is no graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the
desktop program tolvik-reader cannot open its window. Run scripts/run.sh from a desktop
session to use it.

The command-line decoder tolvik-decode reads the same swipe text without a display:

    printf '%s\n' 'SWIPE TEXT' | build/tools/tolvik-decode
    build/tools/tolvik-decode swipes.txt
    build/tools/tolvik-decode --help

For example, the sample swipe:
EOF
    printf '%s\n' "$sample" | "$decoder"
    exit 0
fi

exec "$tolvik_root/build/app/tolvik-reader" "$@"
