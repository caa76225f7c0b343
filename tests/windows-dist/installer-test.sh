#!/usr/bin/env bash
# The Windows zip and installer under Wine (see CMakeLists.txt here):
#   installer-test.sh --prefix DIR --version V --started-by window|exit ZIP SETUP
# --started-by says how the installed program shows that it started: "window", it maps a
# window (the desktop program; needs DISPLAY); "exit", it ends with status 0.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
while [ $# -gt 2 ]; do
    case $1 in
    --prefix) prefix=$2 ;;
    --version) version=$2 ;;
    --started-by) started_by=$2 ;;
    *)
        echo "installer-test.sh: unknown option $1" >&2
        exit 2
        ;;
    esac
    shift 2
done
zip=$1
setup=$2

wine_run() { "$here/../windows/wine-run.sh" --prefix "$prefix" "$@"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

product="Tolvik Thai Driving License Reader"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tolvik-reader'
installed=(tolvik-reader.exe fontawesome-webfont.ttf COPYING FONT-LICENSE)

# The zip: the program, its font and both licences, nothing else.
want=$(printf '%s\n' "${installed[@]}" | sort)
got=$(unzip -Z1 "$zip" | sort)
[ "$got" = "$want" ] || fail "the zip holds ${got//$'\n'/ }, not ${want//$'\n'/ }"

# Wine's own tasks (prefix first) before any path of it is looked at.
wine_run cmd /c exit 0
folder="$prefix/drive_c/Program Files/$product"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
windows_folder="C:\\Program Files\\$product"
# Left by an earlier run that stopped half-way.
wine_run reg delete "$key" /f >/dev/null 2>&1 || true
rm -rf "$folder" "$shortcut"

echo "Silent install"
wine_run "$setup" /S || fail "the installer ended with status $?"
for file in "${installed[@]}" uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in $folder"
done
unzip -p "$zip" tolvik-reader.exe | cmp -s - "$folder/tolvik-reader.exe" ||
    fail "the installed program differs from the zip's"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"

# reg_value NAME: the data of value NAME of the uninstall key.
reg_value() {
    wine_run reg query "$key" /v "$1" | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
expect_value() {
    local got
    got=$(reg_value "$1")
    [ "$got" = "$2" ] || fail "uninstall key: $1 is '$got', not '$2'"
}
expect_value DisplayName "$product"
expect_value DisplayVersion "$version"
expect_value Publisher "Tolvik Thai Driving License Reader developers"
expect_value DisplayIcon "$windows_folder\\tolvik-reader.exe,0"
expect_value UninstallString "\"$windows_folder\\uninstall.exe\""
expect_value QuietUninstallString "\"$windows_folder\\uninstall.exe\" /S"

echo "The installed program starts"
case $started_by in
exit)
    wine_run "$windows_folder\\tolvik-reader.exe" || fail "the installed program ended with status $?"
    ;;
window)
    [ -n "${DISPLAY:-}" ] || fail "no DISPLAY for the program's window (tests/windows/with-xvfb.sh)"
    wine_run "$windows_folder\\tolvik-reader.exe" &
    program=$!
    # Wine names each X window's class after its program.
    for _ in $(seq 120); do
        xdotool search --onlyvisible --class tolvik-reader.exe >/dev/null 2>&1 && break
        kill -0 "$program" 2>/dev/null || {
            wait "$program" && status=0 || status=$?
            fail "the installed program ended (status $status) without showing its window"
        }
        sleep 0.5
    done
    xdotool search --onlyvisible --class tolvik-reader.exe >/dev/null 2>&1 ||
        fail "the installed program showed no window within a minute"
    # Closed as a user closes it (WM_CLOSE to its windows): killing the launcher would
    # leave the Windows process running, and the uninstaller's wait below would never end.
    wine_run taskkill /IM tolvik-reader.exe >/dev/null ||
        fail "taskkill could not close the installed program"
    wait "$program" || fail "the installed program ended with status $? when closed"
    ;;
*) fail "--started-by must be window or exit" ;;
esac

echo "Silent uninstall"
wine_run "$windows_folder\\uninstall.exe" /S || fail "the uninstaller ended with status $?"
# The uninstaller goes on from a copy of itself in %TEMP%: wait for every Wine process.
WINEPREFIX=$prefix wineserver -w
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder" -mindepth 1 -printf '%P ')in $folder"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut $shortcut"
if wine_run reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left the key $key"
fi
echo "PASS: the zip, the silent install, the program's start and the silent uninstall"
