#!/usr/bin/env bash
# Prints the folder of Debian 12's own kernel for the reader device's guest: vmlinuz and the
# modules the guest loads (evdev.ko, uinput.ko; for the guest with this machine's root over
# 9p, virtio's and 9p's). The kernel package that linux-image-amd64 depends on is fetched with
# apt-get download and unpacked once, then cached (TOLVIK_CACHE_DIR, by default
# ~/.cache/tolvik).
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
# The modules, under the package's lib/modules/RELEASE/kernel/.
modules=(drivers/input/evdev.ko drivers/input/misc/uinput.ko
    drivers/virtio/virtio_ring.ko drivers/virtio/virtio.ko drivers/virtio/virtio_pci_legacy_dev.ko
    drivers/virtio/virtio_pci_modern_dev.ko drivers/virtio/virtio_pci.ko fs/netfs/netfs.ko
    fs/fscache/fscache.ko net/9p/9pnet.ko net/9p/9pnet_virtio.ko fs/9p/9p.ko)
# complete: every file there (a cache made before the 9p guest lacks its modules).
complete() {
    local module
    [ -f "$1/complete" ] && [ -f "$1/vmlinuz" ] || return 1
    for module in "${modules[@]}"; do
        [ -f "$1/$(basename "$module")" ] || return 1
    done
}
if complete "$folder"; then
    echo "$folder"
    exit 0
fi

mkdir -p "$cache/guest-kernel"
exec {lock}>"$cache/guest-kernel/lock"
flock "$lock"
if ! complete "$folder"; then
    work=$(mktemp -d "$cache/guest-kernel/fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    echo "Fetching $package for the reader device's guest (once; cached in $folder)" >&2
    (cd "$work" && apt-get download "$package" >&2)
    # The kernel and the modules alone, not the whole package.
    paths=("./boot/vmlinuz-$release")
    for module in "${modules[@]}"; do
        paths+=("./lib/modules/$release/kernel/$module")
    done
    mkdir -p "$work/root" "$work/kernel"
    dpkg-deb --fsys-tarfile "$work"/"$package"_*.deb | tar -x -C "$work/root" "${paths[@]}"
    cp "$work/root/boot/vmlinuz-$release" "$work/kernel/vmlinuz"
    for module in "${modules[@]}"; do
        cp "$work/root/lib/modules/$release/kernel/$module" "$work/kernel/"
    done
    touch "$work/kernel/complete"
    rm -rf "$folder"
    mv "$work/kernel" "$folder"
fi
echo "$folder"
