"""Start-up time of tolvik-reader.exe under Wine against a floor program (a bare Win32 window
with one edit box, built the same way); see windows-startup.sh.

Time: from just before `wine PROGRAM` is started to the X server's MapNotify of the program's
window, which the server sends to a watcher on the root window (nothing polled). The Wine
server of the prefix is kept running across the runs (wineserver -p), so every run pays the
same for Wine itself. Each run ends by asking the window to close (WM_DELETE_WINDOW).
"""

import os
import statistics
import subprocess
import sys

# Run from the source tree: leave no compiled modules in it.
sys.dont_write_bytecode = True
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, _here)
sys.path.insert(0, os.path.join(_here, "..", "xhelpers"))

from window_start import milliseconds_to_window  # noqa: E402
from xsession import XSession  # noqa: E402

RUNS = 7
TIME_TARGET = 1.3
TIMEOUT = 60


def run_once(env, program):
    """Milliseconds from the start of `wine program` to its window mapped."""
    return milliseconds_to_window(["wine", program], env, TIMEOUT, program)


def main(reader, floor, prefix):
    with XSession(accessibility=False) as session:
        env = dict(session.env, WINEPREFIX=prefix, WINEDEBUG="-all", LANG="C.UTF-8",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        if not os.path.isdir(os.path.join(prefix, "drive_c")):
            subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=300,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=env)
        try:
            programs = {"tolvik-reader.exe": reader, "floor": floor}
            for program in programs.values():  # warm-up: the desktop, file caches
                run_once(env, program)
            results = {name: [] for name in programs}
            for _ in range(RUNS):
                for name, program in programs.items():  # alternate: load falls on all alike
                    results[name].append(run_once(env, program))
        finally:
            subprocess.run(["wineserver", "-k"], env=env, check=False)
            server.wait()

    width = max(len(name) for name in results) + 1
    for name, runs in results.items():
        print(f"{name:{width}} runs: " + ", ".join(f"{ms:.0f} ms" for ms in runs))
    floor_ms = statistics.median(results["floor"])
    reader_ms = statistics.median(results["tolvik-reader.exe"])
    ratio = reader_ms / floor_ms
    print(f"medians: tolvik-reader.exe {reader_ms:.0f} ms, floor {floor_ms:.0f} ms, "
          f"ratio {ratio:.2f}x (target {TIME_TARGET}x): " +
          ("met" if ratio <= TIME_TARGET else "MISSED"))
    return 0 if ratio <= TIME_TARGET else 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: windows_startup_bench.py TOLVIK-READER.EXE FLOOR.EXE WINEPREFIX")
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
