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
import time

# Run from the source tree: leave no compiled modules in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xhelpers"))

from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.protocol import event as xevent  # noqa: E402

from window_watcher import WindowWatcher  # noqa: E402
from xsession import XSession  # noqa: E402

RUNS = 5
TIME_TARGET = 1.3
MEMORY_TARGET = 1.2
TIMEOUT = 30


def close_window(display_name, window_id):
    connection = xdisplay.Display(display_name)
    try:
        window = connection.create_resource_object("window", window_id)
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        connection.sync()
    finally:
        connection.close()


def time_figure(time_report, label):
    for line in time_report.splitlines():
        if line.strip().startswith(label):
            return float(line.rsplit(":", 1)[1])
    raise RuntimeError(f"GNU time reported no {label}:\n" + time_report)


def run_once(session, program):
    """Returns (milliseconds to the window mapped, peak RSS in KiB, CPU milliseconds of the
    whole run)."""
    display_name = session.env["DISPLAY"]
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report, \
            WindowWatcher(display_name) as watcher:
        started = time.monotonic()
        process = subprocess.Popen(["/usr/bin/time", "-v", "-o", report.name, program],
                                   env=session.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            mapped = watcher.wait_for(lambda e: e.kind == "map" and not e.override_redirect,
                                      TIMEOUT)
            if mapped is None:
                raise RuntimeError(f"{program} showed no window")
            close_window(display_name, mapped.window)
            if process.wait(timeout=TIMEOUT) != 0:
                raise RuntimeError(f"{program} did not end normally")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        figures = report.read()
        cpu_seconds = (time_figure(figures, "User time (seconds)") +
                       time_figure(figures, "System time (seconds)"))
        return ((mapped.when - started) * 1000.0,
                time_figure(figures, "Maximum resident set size (kbytes)"),
                cpu_seconds * 1000.0)


def main(reader, floor):
    for program in (reader, floor):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build tolvik-reader and startup_floor first")
    with XSession(accessibility=False) as session:
        session.env["LC_ALL"] = "C.UTF-8"
        run_once(session, floor)  # warm-up: file caches, fontconfig's cache
        run_once(session, reader)
        results = {reader: [], floor: []}
        for _ in range(RUNS):
            for program in (floor, reader):  # alternate, so that load falls on both alike
                results[program].append(run_once(session, program))

    def medians(program):
        return [statistics.median(run[i] for run in results[program]) for i in range(3)]

    reader_ms, reader_kib, reader_cpu = medians(reader)
    floor_ms, floor_kib, floor_cpu = medians(floor)
    time_ratio = reader_ms / floor_ms
    memory_ratio = reader_kib / floor_kib
    for name, program in (("tolvik-reader", reader), ("floor", floor)):
        runs = ", ".join(f"{ms:.0f} ms/{kib / 1024:.1f} MiB" for ms, kib, _ in results[program])
        print(f"{name:14} runs: {runs}")
    # CPU time is printed beside: on a shared machine the wall-clock start-up swings with
    # the load, the CPU time much less.
    print(f"{'':14} {'start-up (median)':>18} {'peak RSS (median)':>18} {'CPU (median)':>14}")
    print(f"{'tolvik-reader':14} {reader_ms:15.1f} ms {reader_kib / 1024:14.1f} MiB"
          f" {reader_cpu:11.0f} ms")
    print(f"{'floor':14} {floor_ms:15.1f} ms {floor_kib / 1024:14.1f} MiB {floor_cpu:11.0f} ms")
    print(f"{'ratio':14} {time_ratio:17.2f}x {memory_ratio:17.2f}x {reader_cpu / floor_cpu:13.2f}x"
          f"   (targets {TIME_TARGET}x, {MEMORY_TARGET}x)")
    met = time_ratio <= TIME_TARGET and memory_ratio <= MEMORY_TARGET
    print("targets met" if met else "TARGET MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: startup_bench.py TOLVIK-READER STARTUP-FLOOR")
    sys.exit(main(sys.argv[1], sys.argv[2]))
