"""Keeps the ICCCM WM_STATE property of the X server's top-level windows, as a window manager
would, and does nothing else a window manager does: it takes no SubstructureRedirect, so
windows are placed, stacked and given the keyboard (PointerRoot) as with no window manager.

Wine waits for a window manager to mark a managed window withdrawn (WM_STATE) each time it
hides one that was shown, up to 2 s a window; with no window manager every hide and destroy
of a shown window would cost those 2 s.

    /usr/bin/python3 tests/xhelpers/wm_state.py READY-FD    (DISPLAY names the server)

Writes "ready" to descriptor READY-FD once it is watching the server, and runs until the
server goes away or it is stopped.
"""

import os
import sys

from Xlib import X, display as xdisplay, error as xerror

NORMAL_STATE = 1
WITHDRAWN_STATE = 0


def keep(display_name, ready_fd):
    display = xdisplay.Display(display_name)

    def report(err, request):
        # A window may be gone before its state is written: nothing to keep then.
        if not isinstance(err, xerror.BadWindow):
            print(f"wm_state.py: {err}", file=sys.stderr)

    display.set_error_handler(report)
    wm_state = display.intern_atom("WM_STATE")
    root = display.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    shown = set()

    def set_state(window, state):
        window.change_property(wm_state, wm_state, 32, [state, X.NONE])

    # Windows mapped before the watch began.
    for window in root.query_tree().children:
        try:
            attributes = window.get_attributes()
        except xerror.BadWindow:
            continue
        if attributes.map_state != X.IsUnmapped and not attributes.override_redirect:
            shown.add(window.id)
            set_state(window, NORMAL_STATE)
    display.sync()
    with os.fdopen(ready_fd, "w") as ready:
        ready.write("ready\n")

    try:
        while True:
            # The root's children are the top-level windows (no window manager reparents
            # them): their maps, unmaps and ends, and a move away from the root.
            event = display.next_event()
            if event.type == X.MapNotify and not event.override:
                shown.add(event.window.id)
                set_state(event.window, NORMAL_STATE)
            elif event.type == X.UnmapNotify and event.window.id in shown:
                shown.discard(event.window.id)
                set_state(event.window, WITHDRAWN_STATE)
            elif event.type == X.DestroyNotify or (event.type == X.ReparentNotify and
                                                   event.parent.id != root.id):
                shown.discard(event.window.id)
                continue
            else:
                continue
            display.flush()
    except xerror.ConnectionClosedError:
        pass  # the server has ended


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    keep(os.environ.get("DISPLAY"), int(sys.argv[1]))
