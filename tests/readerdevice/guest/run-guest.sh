#!/usr/bin/env bash
# Runs the reader device's tests in a qemu guest: Debian 12's own kernel (guest-kernel.sh),
# software emulation (no KVM needed), and an initramfs of busybox, evdev.ko and uinput.ko,
# the decoder and the guest's test program with every library they load. The guest makes
# virtual readers and keyboards with uinput; no udev runs in it.
#   run-guest.sh WORK DECODER GUEST_TESTS SWIPES [tests|measure]
#   run-guest.sh WORK DECODER GUEST_TESTS SWIPES desktop READER FORM
# desktop: the guest runs this machine's own root, shared read-only over 9p (Xvfb, Qt, the
# built programs as they are here), and there --type's test alone (TypeIntoForm): tolvik-reader
# READER typing into the form FORM. Its screenshots go to WORK/desktop-results, shared
# writable.
# WORK: a folder for the initramfs and the guest's log. Exit status: the test program's.
# TOLVIK_GUEST_FILTER: a GoogleTest filter of the tests to run.
set -euo pipefail

work=$1 decoder=$2 guest_tests=$3 swipes=$4 mode=${5:-tests}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
kernel=$("$here/guest-kernel.sh")
busybox=$(command -v busybox || echo /bin/busybox)
if ! file -L "$busybox" | grep -q 'statically linked'; then
    echo "run-guest.sh: $busybox is not statically linked (busybox-static)" >&2
    exit 1
fi

# guest_status LOG: the guest test program's exit status as its last line says, or a failure
# when it did not finish.
guest_status() {
    local status
    status=$(sed -n 's/^tolvik-guest: status \([0-9]*\).*/\1/p' "$1" | tail -n 1)
    if [ -z "$status" ]; then
        echo "run-guest.sh: the guest did not finish its tests (see $1)" >&2
        return 1
    fi
    return "$status"
}

if [ "$mode" = desktop ]; then
    reader=$6 form=$7
    results=$work/desktop-results
    rm -rf "$results"
    mkdir -p "$results"
    # The folders right under /tmp that hold what the guest runs or writes.
    tmp_tops=$(for path in "$work" "$decoder" "$guest_tests" "$swipes" "$reader" "$form"; do
        path=$(realpath -m "$path")
        case $path in /tmp/?*)
            path=${path#/tmp/}
            echo "${path%%/*}"
            ;;
        esac
    done | sort -u)
    root=$work/initramfs-desktop
    rm -rf "$root"
    mkdir -p "$root"/{bin,dev,proc,sys,host,lib/tolvik}
    cp "$busybox" "$root/bin/busybox"
    # In the order they depend on one another.
    modules="virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci netfs \
fscache 9pnet 9pnet_virtio 9p evdev uinput"
    for module in $modules; do
        cp "$kernel/$module.ko" "$root/lib/tolvik/"
    done
    # The host's paths are the guest's, under /host until the chroot.
    {
        echo '#!/bin/busybox sh'
        echo '/bin/busybox --install -s /bin'
        echo 'export PATH=/bin'
        echo 'mount -t devtmpfs devtmpfs /dev'
        echo 'mount -t proc proc /proc'
        echo 'mount -t sysfs sysfs /sys'
        echo "for module in $modules; do insmod /lib/tolvik/\$module.ko; done"
        echo 'mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=524288 hostroot /host'
        echo 'mount -t proc proc /host/proc'
        echo 'mount -t sysfs sysfs /host/sys'
        echo 'mount -t devtmpfs devtmpfs /host/dev'
        # The guest's own: what is written there stays in the guest. A tree of the host's
        # under /tmp (a clone there, as CI may make it) is shown through it again.
        echo 'mkdir -p /hosttmp && mount -o bind /host/tmp /hosttmp'
        echo 'for folder in /host/tmp /host/run; do mount -t tmpfs tmpfs $folder; done'
        for top in $tmp_tops; do
            printf 'mkdir -p /host/tmp/%q && mount -o bind /hosttmp/%q /host/tmp/%q\n' \
                "$top" "$top" "$top"
        done
        echo 'mkdir -p /host/dev/shm && mount -t tmpfs tmpfs /host/dev/shm'
        echo 'mkdir -p -m 700 /host/tmp/runtime'
        printf 'mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288 results /host%q\n' \
            "$results"
        printf 'chroot /host /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 '
        printf 'XDG_RUNTIME_DIR=/tmp/runtime %q --desktop %q %q %q %q %q --gtest_brief=1' \
            "$guest_tests" "$reader" "$form" "$results" "$decoder" "$swipes"
        echo ' ${tolvik_filter:+--gtest_filter=$tolvik_filter}'
        echo 'echo "tolvik-guest: status $?"'
        echo 'poweroff -f'
    } >"$root/init"
    chmod +x "$root/init"
    (cd "$root" && find . | cpio -o -H newc --quiet) >"$work/initramfs-desktop.cpio"
    log=$work/guest-$mode.log
    started=$SECONDS
    timeout 600 qemu-system-x86_64 -accel tcg -m 2048 -smp 1 -nographic -no-reboot -nic none \
        -kernel "$kernel/vmlinuz" -initrd "$work/initramfs-desktop.cpio" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$results,mount_tag=results,security_model=none" \
        -append "console=ttyS0 quiet panic=-1${TOLVIK_GUEST_FILTER:+ tolvik_filter=$TOLVIK_GUEST_FILTER}" </dev/null | tee "$log" |
        sed -n '/^tolvik-guest:/d; p' >&2 || true
    echo "Guest: booted, ran and powered off in $((SECONDS - started)) s" >&2
    guest_status "$log"
    exit 0
fi

root=$work/initramfs
rm -rf "$root"
mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/tolvik,tolvik}
cp "$busybox" "$root/bin/busybox"
cp "$kernel/evdev.ko" "$kernel/uinput.ko" "$root/lib/tolvik/"
cp "$decoder" "$root/tolvik/tolvik-decode"
cp "$guest_tests" "$root/tolvik/reader_guest_tests"
cp "$swipes" "$root/tolvik/swipes.txt"
# Each library at the path the dynamic loader finds it at here.
for library in $(ldd "$decoder" "$guest_tests" | awk '/=> \// { print $3 } /^\t\// { print $1 }' | sort -u); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
done
cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t devtmpfs devtmpfs /dev
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t tmpfs tmpfs /tmp
insmod /lib/tolvik/evdev.ko
insmod /lib/tolvik/uinput.ko
cd /tolvik
if [ "$tolvik_mode" = measure ]; then
    ./reader_guest_tests --measure ./tolvik-decode ./swipes.txt
else
    ./reader_guest_tests ./tolvik-decode ./swipes.txt --gtest_brief=1 \
        ${tolvik_filter:+--gtest_filter=$tolvik_filter}
fi
echo "tolvik-guest: status $?"
poweroff -f
INIT
chmod +x "$root/init"
# Not compressed: unpacking it under software emulation would cost more than reading it.
(cd "$root" && find . | cpio -o -H newc --quiet) >"$work/initramfs.cpio"

log=$work/guest-$mode.log
started=$SECONDS
# -accel tcg even where /dev/kvm exists: nested KVM hung the guest.
timeout 600 qemu-system-x86_64 -accel tcg -m 1024 -smp 1 -nographic -no-reboot -nic none \
    -kernel "$kernel/vmlinuz" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 quiet panic=-1 tolvik_mode=$mode${TOLVIK_GUEST_FILTER:+ tolvik_filter=$TOLVIK_GUEST_FILTER}" </dev/null | tee "$log" |
    sed -n '/^tolvik-guest:/d; p' >&2 || true
echo "Guest: booted, ran and powered off in $((SECONDS - started)) s" >&2
guest_status "$log"
