#!/usr/bin/env bash
# Checks the built Debian package.
#
# usage: check-package.sh CHECK PACKAGE.deb
#   layout    the files, links, owners and modes the package must hold, and its dependencies
#   desktop   desktop-file-validate on its desktop entries
#   metainfo  appstreamcli validate --no-net on its AppStream metainfo
#   lintian   lintian, failing on errors (warnings are printed and kept)
set -euo pipefail

check=$1
deb=$2
if [ ! -f "$deb" ]; then
    echo "error: no package at $deb" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvik-check-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Files of the package matching a glob (relative to its root), one a line; fails when none.
unpacked() {
    [ -d "$work/root" ] || dpkg-deb -x "$deb" "$work/root"
    local found
    found=$(cd "$work/root" && compgen -G "$1" || true)
    if [ -z "$found" ]; then
        echo "error: the package holds no $1" >&2
        return 1
    fi
    printf '%s\n' "$found"
}

case $check in
layout)
    listing=$(dpkg-deb -c "$deb")
    echo "$listing"
    failed=0
    # MODE OWNER PATH [LINK TARGET], as dpkg-deb -c shows them.
    while read -r mode path target; do
        line=$(awk -v path="./$path" '$6 == path' <<<"$listing")
        want="$mode root/root ./$path${target:+ -> $target}"
        got=
        [ -z "$line" ] || got=$(awk '{ $3 = $4 = $5 = ""; print }' <<<"$line" | tr -s ' ')
        if [ "$got" != "$want" ]; then
            echo "error: expected '$want', the package has '${got:-nothing}'" >&2
            failed=1
        fi
    done <<'TABLE'
-rwxr-xr-x usr/lib/tolvik-reader/tolvik-reader
-rwxr-xr-x usr/lib/tolvik-reader/tolvik-decode
-rwxr-xr-x usr/lib/tolvik-reader/tolvik-register
lrwxrwxrwx usr/bin/tolvik-reader ../lib/tolvik-reader/tolvik-reader
lrwxrwxrwx usr/bin/tolvik-decode ../lib/tolvik-reader/tolvik-decode
lrwxrwxrwx usr/bin/tolvik-register ../lib/tolvik-reader/tolvik-register
lrwxrwxrwx usr/lib/tolvik-reader/fontawesome-webfont.ttf ../../share/fonts/truetype/font-awesome/fontawesome-webfont.ttf
-rw-r--r-- usr/share/man/man1/tolvik-reader.1.gz
-rw-r--r-- usr/share/man/man1/tolvik-decode.1.gz
-rw-r--r-- usr/share/man/man1/tolvik-register.1.gz
-rw-r--r-- usr/share/doc/tolvik-reader/copyright
-rw-r--r-- usr/share/doc/tolvik-reader/changelog.gz
TABLE
    # Every entry is root's, directories and programs 0755, other files 0644.
    bad=$(awk '$2 != "root/root" || ($1 !~ /^l/ && $1 != "drwxr-xr-x" && $1 != "-rwxr-xr-x" && $1 != "-rw-r--r--") ||
               ($1 == "-rwxr-xr-x" && $6 !~ /^\.\/usr\/lib\/tolvik-reader\//)' <<<"$listing")
    if [ -n "$bad" ]; then
        echo "error: entries with an unexpected owner or mode:" >&2
        echo "$bad" >&2
        failed=1
    fi
    for glob in 'usr/share/applications/*.desktop' 'usr/share/metainfo/*.metainfo.xml' \
        'usr/share/icons/hicolor/48x48/apps/*.png' 'usr/share/icons/hicolor/scalable/apps/*.svg'; do
        unpacked "$glob" >/dev/null || failed=1
    done
    # The metainfo's launchable is an installed desktop entry, whose icon is installed.
    for metainfo in $(unpacked 'usr/share/metainfo/*.metainfo.xml' || true); do
        launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' \
            "$work/root/$metainfo")
        if [ ! -f "$work/root/usr/share/applications/$launchable" ]; then
            echo "error: $metainfo launches '$launchable', which the package does not hold" >&2
            failed=1
            continue
        fi
        icon=$(sed -n 's/^Icon=//p' "$work/root/usr/share/applications/$launchable")
        for size in 48x48/apps/$icon.png scalable/apps/$icon.svg; do
            if [ ! -f "$work/root/usr/share/icons/hicolor/$size" ]; then
                echo "error: $launchable names the icon '$icon'; there is no hicolor/$size" >&2
                failed=1
            fi
        done
    done
    for program in tolvik-reader tolvik-decode tolvik-register; do
        if file -L "$work/root/usr/lib/tolvik-reader/$program" | grep -q 'not stripped'; then
            echo "error: $program is not stripped" >&2
            failed=1
        fi
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # The fonts by name, the libraries as dpkg-shlibdeps found them.
    for package in fonts-font-awesome fonts-thai-tlwg libqt6core6 libqt6widgets6 libc6 libsqlite3-0; do
        if ! grep -q -E "(^|, )$package( |,|$)" <<<"$depends"; then
            echo "error: Depends lacks $package" >&2
            failed=1
        fi
    done
    exit $failed
    ;;
desktop)
    entries=$(unpacked 'usr/share/applications/*.desktop')
    for entry in $entries; do
        echo "desktop-file-validate $entry"
        desktop-file-validate "$work/root/$entry"
    done
    echo "no complaints"
    ;;
metainfo)
    files=$(unpacked 'usr/share/metainfo/*.xml')
    for file in $files; do
        echo "appstreamcli validate --no-net $file"
        appstreamcli validate --no-net --explain "$work/root/$file"
    done
    ;;
lintian)
    echo "lintian --fail-on error $(basename "$deb")"
    lintian --fail-on error --display-info "$deb"
    echo "lintian found no errors"
    ;;
*)
    echo "usage: check-package.sh layout|desktop|metainfo|lintian PACKAGE.deb" >&2
    exit 2
    ;;
esac
