#!/usr/bin/env bash
# Whole-process speed of tolvik-decode: 100,000 swipes (80% decoded, 10% missing track 3,
# 10% impossible birth date) through the program, best of five runs per output mode; then the
# same swipes as typed under the Thai layout (each character as the X server typed the
# reader's key, from tests/data/layout-typing.tsv) through --typed-with th.
# Usage: tests/bench/decode-throughput.sh [path/to/tolvik-decode]
# Without a path it builds a Release tolvik-decode in build-release/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
swipes=100000
runs=5

decoder=${1:-}
if [ -z "$decoder" ]; then
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTOLVIK_BUILD_TESTS=OFF >/dev/null
    cmake --build "$root/build-release" --target tolvik-decode >/dev/null
    decoder=$root/build-release/tools/tolvik-decode
fi

input=$(mktemp)
typed=$(mktemp)
trap 'rm -f "$input" "$typed"' EXIT
awk -v n="$swipes" 'BEGIN {
    for (i = 0; i < n; i++) {
        month = (i % 10 == 5) ? 13 : 1 + i % 12
        birth = sprintf("%04d%02d%02d", 1950 + i % 50, month, 1 + i % 28)
        swipe = sprintf("%%^DOE%d$JOHN$MR.^^?;600764%013d=2512%s?", i, i, birth)
        if (i % 10 != 7) {
            swipe = swipe sprintf("+1100 1 %08d 10000?", i)
        }
        print swipe
    }
}' >"$input"

# The reader's characters as the Thai layout types them, Caps Lock off.
/usr/bin/python3 - "$root/tests/data/layout-typing.tsv" "$input" "$typed" <<'EOF_PY'
import sys
typed = {}
for line in open(sys.argv[1], encoding="utf-8"):
    f = line.rstrip("\n").split("\t")
    if len(f) == 7 and f[0] == "th" and f[1] == "off":
        typed[chr(int(f[4], 16))] = "".join(chr(int(c, 16)) for c in f[6].split())
with open(sys.argv[2], encoding="ascii") as plain, open(sys.argv[3], "w", encoding="utf-8") as out:
    for line in plain:
        out.write("".join(typed[c] for c in line.rstrip("\n")) + "\n")
EOF_PY

# "real cpu" seconds of the run with the shortest real time among $runs runs of the decoder
# with the given options; cpu = user + system. On a busy machine real exceeds cpu.
best_time() {
    local best="" times
    for _ in $(seq "$runs"); do
        # Status 1 means some swipes did not decode, as intended.
        times=$({
            TIMEFORMAT='%R %U %S'
            time ("$decoder" "$@" <"${from:-$input}" >/dev/null 2>&1 || [ $? -eq 1 ])
        } 2>&1) || { echo "tolvik-decode failed" >&2; exit 1; }
        best=$(awk -v t="$times" -v b="$best" 'BEGIN {
            split(t, x, " "); split(b, y, " ")
            if (b == "" || x[1] < y[1]) printf "%.3f %.3f", x[1], x[2] + x[3]; else print b
        }')
    done
    echo "$best"
}

echo "tolvik-decode: $decoder"
echo "input: $swipes swipes, $(wc -c <"$input") bytes; best of $runs runs"
for options in "" "--tracks" "--summary --date-separator /"; do
    # shellcheck disable=SC2086
    read -r seconds cpu <<<"$(best_time $options)"
    rate=$(awk -v s="$seconds" -v n="$swipes" 'BEGIN { printf "%.0f", n / s }')
    printf '%-30s %6s s real, %6s s CPU  (%s swipes/s)\n' "${options:-JSON Lines}" \
        "$seconds" "$cpu" "$rate"
done
# shellcheck disable=SC2034
read -r seconds cpu <<<"$(from=$typed best_time --typed-with th)"
rate=$(awk -v s="$seconds" -v n="$swipes" 'BEGIN { printf "%.0f", n / s }')
printf '%-30s %6s s real, %6s s CPU  (%s swipes/s)\n' "--typed-with th (Thai input)" \
    "$seconds" "$cpu" "$rate"
