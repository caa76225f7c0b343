#!/bin/bash
# Starts PROGRAM on the X display and waits, at most TIMEOUT seconds, until it has a viewable
# top-level window (one whose WM_CLASS instance is the program's name).
#
# usage: wait-for-window.sh PROGRAM TIMEOUT
set -u
program=$1 timeout=$2
log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
deadline=$((SECONDS + timeout))
while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "error: $program exited with status $? before its window mapped" >&2
        cat "$log" >&2
        exit 1
    fi
    for id in $(xwininfo -root -children 2>/dev/null |
        awk -v class="(\"$program\"" '$1 ~ /^0x/ && index($0, class) {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$program mapped window $id after $((SECONDS - deadline + timeout)) s:"
            xwininfo -id "$id" | grep -E 'Width|Height'
            kill "$pid"
            wait "$pid" 2>/dev/null
            exit 0
        fi
    done
    sleep 0.2
done
echo "error: no window of $program mapped within $timeout s" >&2
xwininfo -root -tree >&2
cat "$log" >&2
kill "$pid"
exit 1
