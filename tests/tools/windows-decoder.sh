#!/usr/bin/env bash
# tolvik-decode.exe under Wine, as a script on Windows runs it:
#   tests/tools/windows-decoder.sh WINEPREFIX DECODER.exe
# The golden files and the other recorded outputs of tests/data give byte for byte what the
# Linux decoder gives (binary standard input and output: LF for JSON Lines and summaries,
# CR LF for CSV), with file arguments as Windows paths; output that cannot be written (a full
# disk, a pipe whose reader is gone) ends with status 2 and a message; --typed-with and the
# options of the reader's own device say that they are not there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data=$here/../data
prefix=$1
decoder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

decode() {
    "$here/../windows/wine-run.sh" --prefix "$prefix" "$decoder" "$@"
}
# The file as a Windows program names it: Wine's Z: drive is the root.
windows_path() {
    printf 'Z:%s' "$(realpath "$1" | tr / '\\')"
}
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# same NAME EXPECTED-STATUS EXPECTED-OUT EXPECTED-ERR ARGUMENTS...: standard input from
# golden-swipes.txt unless an argument names a file.
same() {
    local name=$1 status=$2 out=$3 err=$4 got=0
    shift 4
    decode "$@" <"$data/golden-swipes.txt" >"$work/out" 2>"$work/err" || got=$?
    [ "$got" -eq "$status" ] || fail "$name: status $got, not $status"
    cmp -s "$work/out" "$out" || fail "$name: standard output differs from $(basename "$out")"
    cmp -s "$work/err" "$err" || fail "$name: standard error differs"
    echo "ok: $name"
}

: >"$work/empty"
same "JSON Lines" 1 "$data/golden-swipes.jsonl" "$work/empty"
same "--tracks" 1 "$data/golden-swipes.tracks.jsonl" "$work/empty" --tracks
same "--summary" 1 "$data/golden-swipes.summary.txt" "$data/golden-swipes.summary.err" \
    --summary --date-separator /
same "--csv" 1 "$data/golden-swipes.csv" "$data/golden-swipes.summary.err" --csv
{ printf '\xef\xbb\xbf'; cat "$data/golden-swipes.csv"; } >"$work/bom.csv"
same "--csv --bom" 1 "$work/bom.csv" "$data/golden-swipes.summary.err" --csv --bom
same "a Windows path" 1 "$data/checks-swipes.expected.jsonl" "$work/empty" \
    "$(windows_path "$data/checks-swipes.txt")"
same "--checks --today, two Windows paths" 0 "$data/license-json.expected.jsonl" "$work/empty" \
    --checks --today 2026-12-16 "$(windows_path "$data/example-swipe.txt")" \
    "$(windows_path "$data/license-json-swipes.txt")"

# The messages name the file as given.
missing='C:\no\such\swipes.txt'
printf 'tolvik-decode: cannot read %s: No such file or directory\n' "$missing" >"$work/missing.err"
same "a file that is not there" 2 "$work/empty" "$work/missing.err" "$missing"

# A full disk: Wine writes /dev/full as Windows writes a full disk.
got=0
decode <"$data/golden-swipes.txt" >/dev/full 2>"$work/err" || got=$?
[ "$got" -eq 2 ] || fail "a full disk: status $got, not 2"
grep -qx 'tolvik-decode: cannot write standard output: No space left on device' "$work/err" ||
    fail "a full disk: $(cat "$work/err")"
echo "ok: a full disk"

# A pipe whose reader has gone: a few bytes read, then the pipe closed.
for _ in $(seq 400); do cat "$data/checks-swipes.txt"; done >"$work/many.txt"
{
    got=0
    decode "$(windows_path "$work/many.txt")" 2>"$work/err" || got=$?
    echo "$got" >"$work/status"
} | head -c 100 >/dev/null
[ "$(cat "$work/status")" -eq 2 ] || fail "a closed pipe: status $(cat "$work/status"), not 2"
grep -qx 'tolvik-decode: cannot write standard output: Broken pipe' "$work/err" ||
    fail "a closed pipe: $(cat "$work/err")"
echo "ok: a closed pipe"

got=0
decode --typed-with th </dev/null >"$work/out" 2>"$work/err" || got=$?
[ "$got" -eq 2 ] && grep -q -- '--typed-with is not available on Windows' "$work/err" ||
    fail "--typed-with: status $got, $(cat "$work/err")"
echo "ok: --typed-with is not there"

for options in "--reader 0c2e:0b61" "--list-readers" "--allow-reader 0c2e:0b61"; do
    got=0
    # shellcheck disable=SC2086 # an option and its value
    decode $options </dev/null >"$work/out" 2>"$work/err" || got=$?
    [ "$got" -eq 2 ] && grep -q -- "${options%% *} is not available on Windows" "$work/err" ||
        fail "$options: status $got, $(cat "$work/err")"
done
echo "ok: the reader's own device is not there"

decode --help >"$work/out"
grep -q 'PowerShell:' "$work/out" && grep -q 'cmd:' "$work/out" || fail "--help: no examples"
echo "ok: --help"

[ "$failures" -eq 0 ] || exit 1
