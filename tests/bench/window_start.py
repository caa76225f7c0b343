"""How long a program takes to show its window: both start-up benchmarks' one measurement.
Import with tests/xhelpers on sys.path."""

import subprocess
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

from window_watcher import WindowWatcher


def close_window(display_name, window_id):
    """Asks the window to close (WM_DELETE_WINDOW), as a window manager's close button does."""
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


def milliseconds_to_window(argv, env, timeout, what=None):
    """Starts argv, returns the milliseconds from just before its start to the X server's
    MapNotify of its first top-level window (sent to a watcher on the root window, nothing
    polled), then closes that window and waits for the program to end normally."""
    what = what or argv[0]
    with WindowWatcher(env["DISPLAY"]) as watcher:
        started = time.monotonic()
        process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            mapped = watcher.wait_for(lambda e: e.kind == "map" and not e.override_redirect,
                                      timeout)
            if mapped is None:
                raise RuntimeError(f"{what} showed no window")
            close_window(env["DISPLAY"], mapped.window)
            if process.wait(timeout=timeout) != 0:
                raise RuntimeError(f"{what} did not end normally")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        return (mapped.when - started) * 1000.0
