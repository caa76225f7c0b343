#!/bin/sh
# The decoder loads no Qt library: ldd lists what the dynamic loader would load.
set -eu
libraries=$(ldd "$1")
printf '%s\n' "$libraries"
if printf '%s\n' "$libraries" | grep -i 'libQt'; then
    echo "tolvik-decode loads Qt" >&2
    exit 1
fi
printf '%s\n' "$libraries" | grep -q 'libc\.so' # ldd did read it
