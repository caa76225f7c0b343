#!/usr/bin/env bash
# Prints the folder of Debian 12's own kernel for the reader device's guest: vmlinuz and the
# two modules the guest loads (evdev.ko, uinput.ko). The kernel package that
# linux-image-amd64 depends on is fetched with apt-get download and unpacked once, then
# cached (TOLVIK_CACHE_DIR, by default ~/.cache/tolvik).
set -euo pipefail

cache=${TOLVIK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvik}
package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*-amd64\)$/\1/p' | head -n 1)
if [ -z "$package" ]; then
    echo "guest-kernel.sh: no kernel package that linux-image-amd64 depends on (apt-get update?)" >&2
    exit 1
fi
release=${package#linux-image-}
folder=$cache/guest-kernel/$release
if [ -f "$folder/complete" ]; then
    echo "$folder"
    exit 0
fi

mkdir -p "$cache/guest-kernel"
exec {lock}>"$cache/guest-kernel/lock"
flock "$lock"
if [ ! -f "$folder/complete" ]; then
    work=$(mktemp -d "$cache/guest-kernel/fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    echo "Fetching $package for the reader device's guest (once; cached in $folder)" >&2
    (cd "$work" && apt-get download "$package" >&2)
    # The three files alone, not the whole package.
    modules=./lib/modules/$release/kernel/drivers/input
    mkdir -p "$work/root" "$work/kernel"
    dpkg-deb --fsys-tarfile "$work"/"$package"_*.deb |
        tar -x -C "$work/root" "./boot/vmlinuz-$release" "$modules/evdev.ko" \
            "$modules/misc/uinput.ko"
    cp "$work/root/boot/vmlinuz-$release" "$work/kernel/vmlinuz"
    cp "$work/root/$modules/evdev.ko" "$work/root/$modules/misc/uinput.ko" "$work/kernel/"
    touch "$work/kernel/complete"
    rm -rf "$folder"
    mv "$work/kernel" "$folder"
fi
echo "$folder"
