#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root with apt-get, which must find the
# package's dependencies in this machine's own package sources, then runs both programs inside
# it (in-root.sh): tolvik-decode --version, the example swipe through tolvik-decode, and
# tolvik-reader under xvfb-run until its window maps.
#
# Cached between runs (in ~/.cache/tolvik): the minbase, apt's lists and downloads, and the
# root a passing fresh run leaves once the package is purged again, i.e. minbase plus what
# apt-get installed for the package's Depends and the window test. That prepared root is keyed
# by the package's Depends, the package sources and the minbase, and made anew after a week,
# so any change of the dependencies runs the whole fresh install again.
#
# usage: install-in-clean-root.sh PACKAGE.deb VERSION SWIPE_FILE EXPECTED.json
# Exits 77 (skipped) where this machine cannot make such a root.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/debian-root.sh"

deb=$(realpath "$1")
version=$2
swipe_file=$3
expected=$4
skipped=77
window_timeout=60
prepared_days=7

if ! why=$(tolvik_root_possible); then
    echo "SKIPPED: cannot make a clean Debian 12 root on this machine: $why"
    exit $skipped
fi
if [ ! -f "$deb" ]; then
    echo "error: no package at $deb" >&2
    exit 1
fi

started=$SECONDS
base=$(tolvik_debian_base)

# One run at a time: they share apt's lists and downloads.
exec {lock}>"$tolvik_cache_dir/root.lock"
flock "$lock"
apt_cache="$tolvik_cache_dir/apt"
mkdir -p "$apt_cache/archives/partial" "$apt_cache/lists/partial"

key=$({
    basename "$base"
    dpkg-deb -f "$deb" Depends
    tolvik_debian_sources
    cat "$here/in-root.sh"
} | sha256sum | cut -c1-16)
prepared="$tolvik_cache_dir/prepared-root-$key.tar"
if [ -s "$prepared" ] && [ -z "$(find "$prepared" -mtime +$prepared_days)" ]; then
    mode=prepared
    image=$prepared
else
    mode=fresh
    image=$base
fi

# The root lives beside the cache (a /tmp may be mounted noexec). Roots left by runs that
# were killed are removed first: the lock says no other run is using them.
rm -rf --one-file-system "$tolvik_cache_dir"/clean-root.*
work=$(mktemp -d "$tolvik_cache_dir/clean-root.XXXXXX")
root="$work/root"
cleanup() {
    # The mounts live in a private mount namespace that has ended; should one be left all
    # the same, unmount it rather than delete through it.
    if findmnt --list --noheadings --output TARGET | grep -q -F "$root"; then
        umount --recursive --lazy "$root" || true
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

mkdir "$root"
tar --numeric-owner --xattrs -xf "$image" -C "$root"
tolvik_debian_sources >"$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/tmp/tolvik"
cp "$deb" "$swipe_file" "$here/in-root.sh" "$here/wait-for-window.sh" "$root/tmp/tolvik/"
echo "Root ready in $((SECONDS - started)) s, $mode: $image"

# A private mount namespace: its mounts vanish with it, whatever way the run ends.
unshare --mount --propagation private --fork -- bash -euc '
    root=$1 apt_cache=$2
    shift 2
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind "$apt_cache/lists" "$root/var/lib/apt/lists"
    mount --bind "$apt_cache/archives" "$root/var/cache/apt/archives"
    exec chroot "$root" /bin/bash /tmp/tolvik/in-root.sh "$@"
' tolvik-root "$root" "$apt_cache" "$mode" "/tmp/tolvik/$(basename "$deb")" "$version" \
    "/tmp/tolvik/$(basename "$swipe_file")" "$window_timeout"

echo "Checking the decoded example swipe against $(basename "$expected")"
python3 "$here/check-json-lines.py" "$root/tmp/tolvik/decoded.json" "$expected"

if [ "$mode" = fresh ]; then
    # Keep the root with the dependencies but without the package for the next runs.
    chroot "$root" dpkg --purge tolvik-reader >/dev/null
    rm -rf "$root/tmp/tolvik" "$root/etc/resolv.conf"
    rm -f "$tolvik_cache_dir"/prepared-root-*.tar
    tar --numeric-owner --xattrs -cf "$prepared.partial" -C "$root" .
    mv "$prepared.partial" "$prepared"
    echo "Saved the prepared root for later runs: $prepared"
fi
echo "Clean-root test passed in $((SECONDS - started)) s ($mode)"
