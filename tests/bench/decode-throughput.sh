#!/usr/bin/env bash
# Whole-process speed of tolvik-decode: 100,000 swipes (80% decoded, 10% missing track 3,
# 10% impossible birth date) through the program, output to a file, best of five runs per
# output mode (JSON Lines, --tracks, --summary, --csv). The floor is measured in the same
# run: cat of the input plus cat of a file as large as that mode's output, each to a file,
# best of five; start-up is tolvik-decode on empty input. What the floor leaves out is the
# decoding itself (cardreader_bench's Process).
# Last, the same swipes as typed under the Thai layout (each character as the X server typed
# the reader's key, from tests/data/layout-typing.tsv) through --typed-with th.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input.txt
awk -v n="$swipes" -f "$root/tests/bench/benchmark-swipes.awk" >"$input"

# The reader's characters as the Thai layout types them, Caps Lock off.
typed=$work/typed.txt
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

# "real cpu" seconds of the run with the shortest real time among $runs runs of the command
# with standard input from $1 and standard output to $work/out; cpu = user + system.
best_time() {
    local from=$1 best="" times
    shift
    for _ in $(seq "$runs"); do
        # Status 1 means some swipes did not decode, as intended.
        times=$({
            TIMEFORMAT='%R %U %S'
            time ("$@" <"$from" >"$work/out" 2>/dev/null || [ $? -eq 1 ])
        } 2>&1) || { echo "$* failed" >&2; exit 1; }
        best=$(awk -v t="$times" -v b="$best" 'BEGIN {
            split(t, x, " "); split(b, y, " ")
            if (b == "" || x[1] < y[1]) printf "%.3f %.3f", x[1], x[2] + x[3]; else print b
        }')
    done
    echo "$best"
}

echo "tolvik-decode: $decoder"
echo "input: $swipes swipes, $(wc -c <"$input") bytes; best of $runs runs; output to a file"
read -r startup _ <<<"$(best_time /dev/null "$decoder")"
echo "start-up (empty input): $startup s"
printf '%-30s %8s %8s %10s %12s %8s\n' "" "real s" "CPU s" "swipes/s" "output MB" "floor s"
row() {
    local name=$1 from=$2 read_floor seconds cpu write_floor rate size floor
    shift 2
    read -r read_floor _ <<<"$(best_time "$from" cat)"
    read -r seconds cpu <<<"$(best_time "$from" "$decoder" "$@")"
    # A file of the size of this mode's output, written by cat: the cost of writing it.
    "$decoder" "$@" <"$from" >"$work/sized" 2>/dev/null || [ $? -eq 1 ]
    read -r write_floor _ <<<"$(best_time "$work/sized" cat)"
    rate=$(awk -v s="$seconds" -v n="$swipes" 'BEGIN { printf "%.0f", n / s }')
    size=$(awk -v b="$(wc -c <"$work/sized")" 'BEGIN { printf "%.1f", b / 1e6 }')
    floor=$(awk -v r="$read_floor" -v w="$write_floor" 'BEGIN { printf "%.3f", r + w }')
    printf '%-30s %8s %8s %10s %12s %8s\n' "$name" "$seconds" "$cpu" "$rate" "$size" "$floor"
}
for options in "" "--tracks" "--summary --date-separator /" "--csv"; do
    # shellcheck disable=SC2086
    row "${options:-JSON Lines}" "$input" $options
done
row "--typed-with th (Thai input)" "$typed" --typed-with th
