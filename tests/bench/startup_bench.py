"""Start-up time and peak memory of tolvik-reader against a floor program; see startup.sh.

Time: from just before the process is started to the X server's MapNotify of its first
top-level window, which the server sends to a watcher on the root window (nothing polled).
Memory: the maximum resident set size that GNU time reports for the whole run. Each run ends
by asking the window to close (WM_DELETE_WINDOW), so the program exits normally.
"""

import os
import statistics
import subprocess
import sys
import tempfile

# Run from the source tree: leave no compiled modules in it.
sys.dont_write_bytecode = True
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, _here)
sys.path.insert(0, os.path.join(_here, "..", "xhelpers"))

from window_start import milliseconds_to_window  # noqa: E402
from xsession import XSession  # noqa: E402

RUNS = int(os.environ.get("TOLVIK_STARTUP_RUNS", "5"))
TIME_TARGET = 1.3
MEMORY_TARGET = 1.2
TIMEOUT = 30


def time_figure(time_report, label):
    for line in time_report.splitlines():
        if line.strip().startswith(label):
            return float(line.rsplit(":", 1)[1])
    raise RuntimeError(f"GNU time reported no {label}:\n" + time_report)


def run_once(session, command):
    """Returns (milliseconds to the window mapped, peak RSS in KiB, CPU milliseconds of the
    whole run) of command, a program path and its arguments."""
    program = command[0]
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        milliseconds = milliseconds_to_window(
            ["/usr/bin/time", "-v", "-o", report.name, *command], session.env, TIMEOUT, program)
        figures = report.read()
        cpu_seconds = (time_figure(figures, "User time (seconds)") +
                       time_figure(figures, "System time (seconds)"))
        return (milliseconds,
                time_figure(figures, "Maximum resident set size (kbytes)"),
                cpu_seconds * 1000.0)


def main(reader, floor, options):
    """options: arguments of tolvik-reader measured beside it without them, e.g. --any-layout."""
    for program in (reader, floor):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build tolvik-reader and startup_floor first")
    commands = {"tolvik-reader": [reader], "floor": [floor]}
    if options:
        commands["reader " + " ".join(options)] = [reader, *options]
    # Another build of the program (before a change), measured in turn with the others.
    baseline = os.environ.get("TOLVIK_BASELINE_READER")
    if baseline:
        commands["baseline"] = [baseline]
    with XSession(accessibility=False) as session:
        session.env["LC_ALL"] = "C.UTF-8"
        for command in commands.values():  # warm-up: file caches, fontconfig's cache
            run_once(session, command)
        results = {name: [] for name in commands}
        for _ in range(RUNS):
            for name, command in commands.items():  # alternate: load falls on all alike
                results[name].append(run_once(session, command))

    def medians(name):
        return [statistics.median(run[i] for run in results[name]) for i in range(3)]

    floor_ms, floor_kib, floor_cpu = medians("floor")
    width = max(len(name) for name in commands) + 1
    for name in commands:
        runs = ", ".join(f"{ms:.0f} ms/{kib / 1024:.1f} MiB" for ms, kib, _ in results[name])
        print(f"{name:{width}} runs: {runs}")
    # CPU time is printed beside: on a shared machine the wall-clock start-up swings with
    # the load, the CPU time much less.
    print(f"{'':{width}} {'start-up (median)':>18} {'peak RSS (median)':>18} {'CPU (median)':>14}"
          f" {'ratio to floor':>22}")
    met = True
    for name in commands:
        ms, kib, cpu = medians(name)
        line = f"{name:{width}} {ms:15.1f} ms {kib / 1024:14.1f} MiB {cpu:11.0f} ms"
        if name != "floor":
            time_ratio, memory_ratio = ms / floor_ms, kib / floor_kib
            line += f" {time_ratio:6.2f}x {memory_ratio:5.2f}x {cpu / floor_cpu:5.2f}x"
            met = met and time_ratio <= TIME_TARGET and memory_ratio <= MEMORY_TARGET
        print(line)
    print(f"targets {TIME_TARGET}x start-up, {MEMORY_TARGET}x memory: " +
          ("met" if met else "MISSED"))
    return 0 if met else 1


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: startup_bench.py TOLVIK-READER STARTUP-FLOOR [READER-OPTION...]")
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
