#!/usr/bin/env bash
# The Windows zip and installer under Wine (see CMakeLists.txt here):
#   installer-test.sh --prefix DIR --version V ZIP SETUP
# The installed program shows that it started by mapping its window (needs DISPLAY:
# tests/windows/with-xvfb.sh), and ends with status 0 when it is asked to close. While it
# runs, the installer and the uninstaller change nothing and end with status 2. Installed
# again elsewhere, the program leaves the first folder, and its entry and shortcut follow it;
# a file of the user's in the folder is neither overwritten nor removed. The folder is on the
# system PATH only with /ADDTOPATH (tolvik-decode and tolvik-register then run by their
# names), leaves it when the installation moves or goes, and an entry the installer did not
# write stays.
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
# The prefix is the test's own: it changes what is the whole system's there (the system PATH,
# the Uninstall key, what waits for the next restart), which no other test's programs may
# share. Its server stays up for the whole test: a server that ended between two steps would
# start a new session at the next program, and Wine's start of a session carries out what
# waits for the next restart.
wine_run --make-prefix
# A server still up (the one that made the prefix) would keep its own time.
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
wine_run --start-server
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT

product="Tolvik Thai Driving License Reader"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tolvik-reader'
installed=(tolvik-reader.exe tolvik-reader-hook.dll tolvik-decode.exe tolvik-register.exe
    fontawesome-webfont.ttf tolvik-reader-COPYING.txt tolvik-reader-FONT-LICENSE.txt)

# The zip: the programs (the window, the decoder, the register's command), the window's
# keyboard hook, the font and both licences, nothing else.
want=$(printf '%s\n' "${installed[@]}" | sort)
got=$(unzip -Z1 "$zip" | sort)
[ "$got" = "$want" ] || fail "the zip holds ${got//$'\n'/ }, not ${want//$'\n'/ }"

# Wine's own tasks (prefix first) before any path of it is looked at.
wine_run cmd /c exit 0
folder="$prefix/drive_c/Program Files/$product"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
windows_folder="C:\\Program Files\\$product"
# The second folder, where a file of the user's waits with a name the licence had once.
other="$prefix/drive_c/TolvikB"
windows_other='C:\TolvikB' # /D= takes no quotes, so no space
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
system_path() {
    wine_run reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
set_path() { wine_run reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null; }
# Left by an earlier run that stopped half-way.
wine_run reg delete "$key" /f >/dev/null 2>&1 || true
# The PATH as the user has it (an earlier run that stopped half-way may have left ours on it).
user_path=$(system_path)
if [[ ";$user_path;" == *";$windows_folder;"* || "$user_path" == *"$windows_other"* ]]; then
    user_path=$(tr ';' '\n' <<<"$user_path" | grep -vxF -e "$windows_folder" -e "$windows_other" \
        -e "${windows_other}in" | paste -sd ';')
    set_path "$user_path"
fi
rm -rf "$folder" "$shortcut" "$other"
mkdir -p "$other"
echo "the user's own notes" >"$other/COPYING"

# run_status COMMAND...: the Windows command's exit status, under Wine.
run_status() {
    local status=0
    wine_run "$@" >/dev/null 2>&1 || status=$?
    echo "$status"
}
# quiet_uninstall: runs the entry's quiet uninstall command as an administrator's script
# would (cmd waits for it there) and prints its exit status, whole (Wine hands only its low
# byte on), which the script writes to a file.
quiet_uninstall() {
    printf '%s\r\necho %%errorlevel%% >C:\\quiet-uninstall.status\r\n' \
        "$(reg_value QuietUninstallString)" >"$prefix/drive_c/quiet-uninstall.bat"
    rm -f "$prefix/drive_c/quiet-uninstall.status"
    wine_run cmd /c 'C:\quiet-uninstall.bat' >/dev/null 2>&1 || true
    tr -d '\r ' <"$prefix/drive_c/quiet-uninstall.status"
}
# forget_pending_removal: the uninstaller's own file, left to the next restart under Wine
# (see below), is no longer waited for.
forget_pending_removal() {
    wine_run reg delete 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations /f >/dev/null
}
# snapshot: every file of the folder with its size and time, to see that nothing changed.
snapshot() { find "$folder" -printf '%P %s %T@\n' | sort; }

echo "Silent install"
wine_run "$setup" /S || fail "the installer ended with status $?"
for file in "${installed[@]}" uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in $folder"
done
for program in tolvik-reader.exe tolvik-reader-hook.dll tolvik-decode.exe tolvik-register.exe; do
    unzip -p "$zip" "$program" | cmp -s - "$folder/$program" ||
        fail "the installed $program differs from the zip's"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
[ "$(system_path)" = "$user_path" ] || fail "the installer changed PATH without /ADDTOPATH: $(system_path)"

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
expect_value QuietUninstallString "\"$windows_folder\\uninstall.exe\" /S _?=$windows_folder"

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

echo "While the program runs, the installer and the uninstaller change nothing (status 2)"
# An old date on the program shows whether anything replaced it.
touch -d 2001-01-01 "$folder/tolvik-reader.exe"
before=$(snapshot)
status=$(run_status "$setup" /S)
[ "$status" = 2 ] || fail "the installer ended with status $status while the program ran"
[ "$(snapshot)" = "$before" ] || fail "the installer changed $folder while the program ran"
status=$(quiet_uninstall)
[ "$status" = 2 ] || fail "the uninstaller ended with status $status while the program ran"
[ "$(snapshot)" = "$before" ] || fail "the uninstaller changed $folder while the program ran"
[ -f "$shortcut" ] || fail "the uninstaller removed the shortcut while the program ran"
expect_value InstallLocation "$windows_folder"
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

echo "Installed again with /ADDTOPATH, once the program is closed: the program is replaced"
wine_run "$setup" /S /ADDTOPATH || fail "the installer ended with status $? over the closed program"
unzip -p "$zip" tolvik-reader.exe | cmp -s - "$folder/tolvik-reader.exe" ||
    fail "the installer did not replace the program"
[ "$(date -r "$folder/tolvik-reader.exe" +%Y)" != 2001 ] ||
    fail "the installer left the program's old date"
[ "$(system_path)" = "$user_path;$windows_folder" ] || fail "/ADDTOPATH left PATH $(system_path)"
[ "$(wine_run cmd /c tolvik-decode --version | tr -d '\r')" = "tolvik-decode $version" ] ||
    fail "tolvik-decode is not found by its name on PATH"
[ "$(wine_run cmd /c tolvik-register --version | tr -d '\r')" = "tolvik-register $version" ] ||
    fail "tolvik-register is not found by its name on PATH"

echo "Installed into another folder: the first goes, the entry and the shortcut follow"
wine_run "$setup" /S "/D=$windows_other" || fail "the installer ended with status $? into $windows_other"
[ ! -e "$folder" ] || fail "the first folder still holds $(find "$folder" -mindepth 1 -printf '%P ')"
[ "$(system_path)" = "$user_path" ] || fail "the first folder stayed on PATH: $(system_path)"
for file in "${installed[@]}" uninstall.exe; do
    [ -f "$other/$file" ] || fail "no $file in $other"
done
[ "$(cat "$other/COPYING")" = "the user's own notes" ] || fail "the installer overwrote the user's COPYING"
expect_value InstallLocation "$windows_other"
expect_value DisplayIcon "$windows_other\\tolvik-reader.exe,0"
expect_value QuietUninstallString "\"$windows_other\\uninstall.exe\" /S _?=$windows_other"
[ -f "$shortcut" ] || fail "no Start-menu shortcut after the second install"
# A shortcut holds its target's path in UTF-16.
strings -e l "$shortcut" | grep -qxF "$windows_other\\tolvik-reader.exe" ||
    fail "the shortcut does not name $windows_other\\tolvik-reader.exe"

echo "Silent uninstall, as the entry's quiet command runs it (in place, with its status)"
status=$(quiet_uninstall)
# Wine lets no running program's file be moved, so the uninstaller's own file and the folder
# are left for the next restart, and the status says so: 3010. (Windows moves the file out.)
[ "$status" = 3010 ] || fail "the uninstaller ended with status $status, not 3010"
left=$(find "$other" -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
[ "$left" = "COPYING uninstall.exe " ] ||
    fail "the uninstaller left ${left}in $other (only the user's COPYING and uninstall.exe should stay)"
[ "$(cat "$other/COPYING")" = "the user's own notes" ] || fail "the uninstaller changed the user's COPYING"
wine_run reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations | tr -d '\r' | grep -qF "$windows_other\\uninstall.exe" ||
    fail "the uninstaller did not leave $windows_other\\uninstall.exe to the next restart"
forget_pending_removal
[ "$(system_path)" = "$user_path" ] || fail "the uninstaller changed PATH: $(system_path)"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut $shortcut"
if wine_run reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left the key $key"
fi
# path_round_trip WHAT USER_PATH INSTALLED_PATH: with the PATH the user left (USER_PATH), an
# install into the second folder with /ADDTOPATH makes it INSTALLED_PATH, the decoder runs by
# its name, and the quiet uninstall gives USER_PATH back.
path_round_trip() {
    echo "Installed with /ADDTOPATH $1, then uninstalled"
    set_path "$2"
    wine_run "$setup" /S /ADDTOPATH "/D=$windows_other" ||
        fail "the installer with /ADDTOPATH ended with status $? into $windows_other ($1)"
    [ "$(system_path)" = "$3" ] || fail "/ADDTOPATH $1 left PATH $(system_path)"
    [ "$(wine_run cmd /c tolvik-decode --version | tr -d '\r')" = "tolvik-decode $version" ] ||
        fail "tolvik-decode is not found by its name on PATH ($1)"
    status=$(quiet_uninstall)
    [ "$status" = 3010 ] || fail "the uninstaller ended with status $status, not 3010 ($1)"
    forget_pending_removal
    [ "$(system_path)" = "$2" ] || fail "the uninstaller left PATH $(system_path) ($1)"
}
# Only the whole entry the installer added goes again; one the user had put there stays.
path_round_trip "beside an entry of the user's that begins with its name" \
    "$user_path;${windows_other}in" "$user_path;${windows_other}in;$windows_other"
path_round_trip "where the user had put the folder on PATH" \
    "$user_path;$windows_other" "$user_path;$windows_other"
set_path "$user_path"
rm -rf "$other" "$prefix/drive_c/quiet-uninstall".*
echo "PASS: the zip; the silent install; the program's start and end; installer and uninstaller" \
    "while it runs; the upgrade; a second folder; the user's file; the silent uninstall; PATH" \
    "only with /ADDTOPATH, the decoder found on it, and only the installer's entry taken out"
