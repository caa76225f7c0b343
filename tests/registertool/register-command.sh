#!/usr/bin/env bash
# tolvik-register as a user runs it, on the register register_fixture makes:
#   register-command.sh TOOL FIXTURE DATA_DIR [WINE_RUN WINEPREFIX]
# With WINE_RUN, both are Windows programs run under Wine with Windows paths. The export and
# the list are held to the recorded outputs (DATA_DIR/register-export.csv, register-list.txt),
# so the Linux and the Windows program give the same bytes; then the filters, deletion (for
# real: the name is in no byte of the file), purge, settings and the audit trail, and the
# exit statuses (2 with a message for a usage error, a missing file, which is never made, and
# a file that is not a register, left as it was).
set -euo pipefail
tool=$1
fixture=$2
data=$3
wine_run=${4:-}
prefix=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

run() {
    if [ -n "$wine_run" ]; then
        "$wine_run" --prefix "$prefix" "$@"
    else
        "$@"
    fi
}
# The file as the program names it: under Wine, Z: is the root.
path() {
    if [ -n "$wine_run" ]; then
        printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"
    else
        printf '%s' "$1"
    fi
}
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# register FILE ARGUMENTS...: tolvik-register --file FILE ARGUMENTS..., its output in
# $work/out and $work/err, its status in $status.
register() {
    local file=$1
    shift
    status=0
    run "$tool" --file "$(path "$file")" "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect_status() {
    [ "$status" -eq "$1" ] || fail "$2: status $status, not $1 ($(cat "$work/err"))"
}

file=$work/register.sqlite
run "$fixture" "$(path "$file")"

register "$file" export
expect_status 0 "export"
cmp -s "$work/out" "$data/register-export.csv" || fail "export differs from register-export.csv"
register "$file" export --bom
{ printf '\xef\xbb\xbf'; cat "$data/register-export.csv"; } >"$work/bom.csv"
cmp -s "$work/out" "$work/bom.csv" || fail "export --bom differs"
register "$file" list
expect_status 0 "list"
cmp -s "$work/out" "$data/register-list.txt" || fail "list differs from register-list.txt"
echo "checked: the export and the list are the recorded ones"

# Filters: the search is text; the days are the desk's, both included.
register "$file" export --search '50%'
{ head -n 1 "$data/register-export.csv"; grep -F '50%' "$data/register-export.csv"; } >"$work/want"
cmp -s "$work/out" "$work/want" || fail "export --search 50% differs"
register "$file" export --from 2026-12-17 --to 2026-12-17
cmp -s "$work/out" "$data/register-export.csv" || fail "export of 2026-12-17 differs"
register "$file" export --from 2026-12-18
[ "$(cat "$work/out")" = "$(head -n 1 "$data/register-export.csv")" ] ||
    fail "export from 2026-12-18 holds rows"
echo "checked: filters"

# Deletion for real.
grep -aqF 'สมศรี' "$file" || fail "the name to delete is not in the file to begin with"
register "$file" delete --search % --yes
expect_status 0 "delete --search %"
[ "$(tr -d '\r' <"$work/out")" = "Deleted 1 row." ] || fail "delete --search % said $(cat "$work/out")"
register "$file" export
[ "$(wc -l <"$work/out")" -eq 5 ] || fail "after the deletion the export has $(wc -l <"$work/out") lines"
if cat "$file" "$file-wal" 2>/dev/null | grep -aqF 'สมศรี'; then
    fail "the deleted name is still in the bytes of the register"
fi
register "$file" delete --row 1 99
[ "$(tr -d '\r' <"$work/out")" = "Deleted 1 row." ] || fail "delete --row 1 99 said $(cat "$work/out")"
echo "checked: deletion"

register "$file" set --keep-days 0
expect_status 2 "set --keep-days 0"
register "$file" set --keep-days 60
expect_status 0 "set --keep-days 60"
register "$file" audit
expect_status 0 "audit"
tr -d '\r' <"$work/out" | cut -f 3- >"$work/audit"
printf '%s\n' "export	all rows	5 rows" "export	all rows	5 rows" "list	all rows	5 rows" \
    "export	a name search	1 row" "export	a date range	5 rows" "export	a date range	0 rows" \
    "delete	a name search	1 row" "export	all rows	4 rows" "delete	chosen rows	1 row" \
    "set keep-days	60	0 rows" >"$work/want"
cmp -s "$work/audit" "$work/want" || fail "the audit trail is $(cat "$work/audit")"
if grep -qF -e '%' -e 'สม' -e 'SMITH' "$work/out"; then
    fail "the audit trail holds a searched text or a name"
fi
echo "checked: settings and the audit trail"

# Purge: DAYS x 24 hours; 0 every row.
old=$work/old.sqlite
run "$fixture" "$(path "$old")" 10 2
register "$old" purge --older-than 5
[ "$(tr -d '\r' <"$work/out")" = "Purged 1 row." ] || fail "purge --older-than 5 said $(cat "$work/out")"
register "$old" purge --older-than 0
[ "$(tr -d '\r' <"$work/out")" = "Purged 1 row." ] || fail "purge --older-than 0 said $(cat "$work/out")"
echo "checked: purge"

# Exit status 2 with a message, and nothing made or changed.
register "$work/missing/register.sqlite" list
expect_status 2 "a missing register"
grep -qF 'no register there' "$work/err" || fail "a missing register: $(cat "$work/err")"
[ ! -e "$work/missing" ] || fail "a folder was made for a missing register"
printf 'not a register\n' >"$work/notes.txt"
register "$work/notes.txt" export
expect_status 2 "a text file"
grep -qF 'not a register' "$work/err" || fail "a text file: $(cat "$work/err")"
[ "$(cat "$work/notes.txt")" = "not a register" ] || fail "the text file was changed"
[ ! -e "$work/notes.txt-wal" ] || fail "a -wal was made beside the text file"
for usage in "" "export --from 2026-02-30" "delete --search x" "purge" "frobnicate" \
    "list --bom" "set"; do
    # shellcheck disable=SC2086 # one argument a word
    register "$file" $usage
    expect_status 2 "usage '$usage'"
    grep -qF "Try 'tolvik-register --help'" "$work/err" || fail "usage '$usage': $(cat "$work/err")"
done
status=0
run "$tool" --help >"$work/out" 2>&1 || status=$?
expect_status 0 "--help"
grep -qF 'Usage: tolvik-register' "$work/out" || fail "--help"
echo "checked: exit statuses"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
