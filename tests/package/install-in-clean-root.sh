#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root with apt-get, which must find the
# package's dependencies in this machine's own package sources, then runs both programs there:
# tolvik-decode --version, the example swipe through tolvik-decode, and tolvik-reader under
# xvfb-run until its window maps.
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

# The apt lists and downloaded packages are kept between runs, one run at a time.
exec {lock}>"$tolvik_cache_dir/root.lock"
flock "$lock"
apt_cache="$tolvik_cache_dir/apt"
mkdir -p "$apt_cache/archives/partial" "$apt_cache/lists/partial"

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvik-clean-root.XXXXXX")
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
tar --numeric-owner --xattrs -xf "$base" -C "$root"
tolvik_debian_sources >"$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/tmp/tolvik"
cp "$deb" "$swipe_file" "$root/tmp/tolvik/"
echo "Clean root ready in $((SECONDS - started)) s (base: $base)"

cat >"$root/tmp/tolvik/inside.sh" <<'INSIDE'
#!/bin/bash
# Runs inside the clean root.
set -euo pipefail
deb=$1 version=$2 swipe=$3 window_timeout=$4
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin
apt=(apt-get -q -y -o APT::Sandbox::User=root -o Dpkg::Options::=--force-unsafe-io
     -o Dpkg::Use-Pty=0 --no-install-recommends)
step() { echo "-- $* (at $SECONDS s)"; }

step "apt-get update"
"${apt[@]}" update >/tmp/tolvik/apt.log 2>&1 || { cat /tmp/tolvik/apt.log; exit 1; }
step "apt-get install ./$(basename "$deb")"
(cd /tmp/tolvik && "${apt[@]}" install "./$(basename "$deb")") >/tmp/tolvik/apt.log 2>&1 ||
    { cat /tmp/tolvik/apt.log; exit 1; }
grep -E '^(The following NEW|Setting up tolvik-reader)' /tmp/tolvik/apt.log || true

step "tolvik-decode --version"
got=$(tolvik-decode --version)
echo "$got"
case $got in
    *"$version"*) ;;
    *) echo "error: tolvik-decode --version does not name version $version" >&2; exit 1 ;;
esac

step "the example swipe through tolvik-decode"
status=0
tolvik-decode <"/tmp/tolvik/$(basename "$swipe")" >/tmp/tolvik/decoded.json || status=$?
cat /tmp/tolvik/decoded.json
if [ "$status" -ne 0 ]; then
    echo "error: tolvik-decode exited with $status on the example swipe" >&2
    exit 1
fi

step "the font beside the desktop program"
font=/usr/lib/tolvik-reader/fontawesome-webfont.ttf
if [ ! -L "$font" ] || [ ! -f "$font" ]; then
    echo "error: $font is not a link to an installed file" >&2
    ls -l "$font" >&2 || true
    exit 1
fi
echo "$font -> $(readlink -f "$font")"

step "installing xvfb, xauth and x11-utils for the window test"
"${apt[@]}" install xvfb xauth x11-utils >/tmp/tolvik/apt.log 2>&1 ||
    { cat /tmp/tolvik/apt.log; exit 1; }

step "tolvik-reader under xvfb-run until its window maps"
cat >/tmp/tolvik/window.sh <<'WINDOW'
#!/bin/bash
# Starts the program and waits until it has a viewable top-level window.
set -u
tolvik-reader >/tmp/tolvik/reader.log 2>&1 &
pid=$!
deadline=$((SECONDS + $1))
while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "error: tolvik-reader exited with $? before its window mapped" >&2
        cat /tmp/tolvik/reader.log >&2
        exit 1
    fi
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ && /\("tolvik-reader" / {print $1}'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            xwininfo -id "$id" | grep -E 'xwininfo:|Width|Height'
            kill "$pid"
            wait "$pid" 2>/dev/null
            exit 0
        fi
    done
    sleep 0.2
done
echo "error: no window of tolvik-reader mapped within $1 s" >&2
xwininfo -root -tree >&2
cat /tmp/tolvik/reader.log >&2
kill "$pid"
exit 1
WINDOW
xvfb-run --auto-servernum --server-args='-screen 0 1280x1024x24 -noreset' \
    bash /tmp/tolvik/window.sh "$window_timeout"
step "done"
INSIDE

# A private mount namespace: its mounts vanish with it, whatever way the run ends.
unshare --mount --propagation private --fork -- bash -euc '
    root=$1 apt_cache=$2
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind "$apt_cache/lists" "$root/var/lib/apt/lists"
    mount --bind "$apt_cache/archives" "$root/var/cache/apt/archives"
    shift 2
    exec chroot "$root" /bin/bash /tmp/tolvik/inside.sh "$@"
' tolvik-root "$root" "$apt_cache" \
    "/tmp/tolvik/$(basename "$deb")" "$version" "$(basename "$swipe_file")" "$window_timeout"

echo "Checking the decoded example swipe against $(basename "$expected")"
python3 "$here/check-json-lines.py" "$root/tmp/tolvik/decoded.json" "$expected"
echo "Clean-root test passed in $((SECONDS - started)) s"
