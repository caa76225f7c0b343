#!/usr/bin/env bash
# Whole-program check that tolvik-decode stays linear and bounded on huge input: one line of
# 32 and 64 MiB, and files of 0.5 and 1 million short lines. Prints the wall time, the
# CPU time (user + system) and the maximum resident set size of each run (GNU time). Not part
# of CTest.
#
# Usage: tests/bench/huge-input.sh [path/to/tolvik-decode]   (default: build/tools/tolvik-decode)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
decode=${1:-$root/build/tools/tolvik-decode}
[ -x "$decode" ] || { echo "error: $decode not found; build first (scripts/test.sh)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "error: GNU time (/usr/bin/time, package time) is needed" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

example='%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?'
incomplete=';6007641234567890123=251219870515?+1100 1 12345678 10000?'

# One line: MiB mebibytes of letters and digits (no sentinel among them), then a swipe.
one_line() {
    local file=$1 mib=$2
    { head -c $((mib * 1024 * 1024 - ${#example})) < <(yes 'QWERTYUIOPASDFGHJKLZXCVBNM0123456789' | tr -d '\n')
      printf '%s\n' "$example"; } > "$file"
}

# Many lines: swipes, every tenth one incomplete, with LF, CR LF and CR endings mixed.
many_lines() {
    local file=$1 count=$2
    awk -v n="$count" -v ok="$example" -v inc="$incomplete" 'BEGIN {
        for (i = 1; i <= n; i++) {
            line = (i % 10 == 0) ? inc : ok
            end = (i % 3 == 0) ? "\r\n" : (i % 3 == 1) ? "\n" : "\r"
            printf "%s%s", line, end
        } }' > "$file"
}

# measure LABEL FILE EXPECTED_OBJECTS
measure() {
    local label=$1 file=$2 expected=$3 status=0
    /usr/bin/time -v "$decode" "$file" > "$tmp/out" 2> "$tmp/time" || status=$?
    if [ "$status" -gt 1 ]; then
        echo "error: tolvik-decode exited with $status on $label" >&2
        cat "$tmp/time" >&2
        exit 1
    fi
    local objects wall cpu rss
    objects=$(wc -l < "$tmp/out")
    if [ "$objects" -ne "$expected" ]; then
        echo "error: $label gave $objects objects, expected $expected" >&2
        exit 1
    fi
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/time")
    cpu=$(awk -F': ' '/User time|System time/ { sum += $2 } END { printf "%.2f", sum }' "$tmp/time")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time")
    printf '%-24s %9s bytes  wall %8s  CPU %6s s  max RSS %7d KiB  (%d objects)\n' \
        "$label" "$(stat -c %s "$file")" "$wall" "$cpu" "$rss" "$objects"
}

for mib in 32 64; do
    one_line "$tmp/line-$mib" "$mib"
    measure "one line of $mib MiB" "$tmp/line-$mib" 1
    rm -f "$tmp/line-$mib"
done
for count in 500000 1000000; do
    many_lines "$tmp/lines-$count" "$count"
    measure "$count short lines" "$tmp/lines-$count" "$count"
    rm -f "$tmp/lines-$count"
done
