#!/usr/bin/env bash
# The Windows zip and installer under Wine (see CMakeLists.txt here):
#   installer-test.sh --prefix DIR --version V ZIP SETUP
# The installed program shows that it started by mapping its window (needs DISPLAY:
# tests/windows/with-xvfb.sh), and ends with status 0 when it is asked to close.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
while [ $# -gt 2 ]; do
    case $1 in
    --prefix) prefix=$2 ;;
    --version) version=$2 ;;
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
installed=(tolvik-reader.exe tolvik-decode.exe fontawesome-webfont.ttf COPYING FONT-LICENSE)

# The zip: the programs, the font and both licences, nothing else.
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
# Closed as a desk closes it (WM_CLOSE, which taskkill without /f posts): killing the shell
# that started it would leave the Windows process running, and the uninstaller could not
# remove it.
wine_run taskkill /im tolvik-reader.exe >/dev/null
for _ in $(seq 60); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$program" 2>/dev/null; then
    wine_run taskkill /f /im tolvik-reader.exe >/dev/null 2>&1 || true
    fail "the installed program did not end within 30 s of its window's closing"
fi
wait "$program" || fail "the installed program ended with status $? when its window was closed"

echo "Silent uninstall"
wine_run "$windows_folder\\uninstall.exe" /S || fail "the uninstaller ended with status $?"
# The uninstaller goes on from a copy of itself in %TEMP%: wait for every Wine process.
WINEPREFIX=$prefix wineserver -w
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder" -mindepth 1 -printf '%P ')in $folder"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut $shortcut"
if wine_run reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left the key $key"
fi
# The folder on the system PATH only when chosen (/ADDTOPATH), and off it again after the
# uninstall; the decoder then runs by its name alone.
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
system_path() { wine_run reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]* *//p'; }
before=$(system_path)
[[ "$before" != *"$windows_folder"* ]] || fail "the folder is on PATH without /ADDTOPATH"
echo "Silent install onto PATH"
wine_run "$setup" /S /ADDTOPATH || fail "the installer with /ADDTOPATH ended with status $?"
[[ "$(system_path)" == *";$windows_folder" ]] || fail "/ADDTOPATH left PATH $(system_path)"
[ "$(wine_run cmd /c tolvik-decode --version | tr -d '\r')" = "tolvik-decode $version" ] ||
    fail "tolvik-decode is not found by its name on PATH"
wine_run "$windows_folder\\uninstall.exe" /S || fail "the uninstaller ended with status $?"
WINEPREFIX=$prefix wineserver -w
[ "$(system_path)" = "$before" ] || fail "the uninstaller left PATH $(system_path)"
echo "PASS: the zip, the silent install, the program's start and end, the silent uninstall, PATH"
