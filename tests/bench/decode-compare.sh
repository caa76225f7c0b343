#!/usr/bin/env bash
# Two tolvik-decode builds side by side in one run, and tolvik-decode.exe under Wine beside
# them: 100,000 swipes (as decode-throughput.sh makes them) as JSON Lines to a file, best of
# five runs each, taken in turn; then one small call (the sample swipe, as a script calls
# the decoder per line) for start-up time (median of 21) and peak memory (GNU time).
# Usage: tests/bench/decode-compare.sh NEW OLD [NEW.exe WINEPREFIX]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
new=$1
old=$2
exe=${3:-}
prefix=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n=100000 -f "$here/benchmark-swipes.awk" >"$work/input.txt"
cp "$here/../data/example-swipe.txt" "$work/example.txt"

names=(new old)
commands=("$new" "$old")
if [ -n "$exe" ]; then
    export WINEPREFIX=$prefix WINEDEBUG=-all
    wineserver -p 60 </dev/null >/dev/null 2>&1 || true # one server for all runs, as in a session
    names+=(exe)
    commands+=("wine $exe")
fi

# seconds COMMAND...: real and CPU seconds of one run, output to a file.
seconds() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/out" 2>/dev/null || true
    read -r real user system peak < <(tail -n 1 "$work/time")
    echo "$real $(echo "$user + $system" | bc) $peak"
}

declare -A best_real best_cpu
for run in 1 2 3 4 5; do
    for i in "${!names[@]}"; do
        # shellcheck disable=SC2086 # "wine EXE" is two words
        read -r real cpu _ < <(seconds ${commands[$i]} "$work/input.txt")
        name=${names[$i]}
        if [ -z "${best_real[$name]:-}" ] || (($(echo "$real < ${best_real[$name]}" | bc))); then
            best_real[$name]=$real
            best_cpu[$name]=$cpu
        fi
    done
done
echo "decoder: 100,000 swipes as JSON Lines (best of 5): real, CPU; one small call: real (median of 21), peak memory"
for i in "${!names[@]}"; do
    name=${names[$i]}
    reals=()
    for _ in $(seq 21); do
        # shellcheck disable=SC2086
        read -r real _ peak < <(seconds ${commands[$i]} "$work/example.txt")
        reals+=("$real")
    done
    median=$(printf '%s\n' "${reals[@]}" | sort -n | sed -n 11p)
    printf '%-4s %6s s %6s s   %6s s %8s KiB\n' "$name" "${best_real[$name]}" \
        "${best_cpu[$name]}" "$median" "$peak"
done
