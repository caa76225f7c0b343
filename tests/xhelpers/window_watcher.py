"""Watches the X server for top-level windows being mapped and unmapped, on a connection of
its own: the server tells it (SubstructureNotify on the root window), nothing is polled."""

import queue
import threading
import time

from Xlib import X, display as xdisplay


class WindowEvent:
    def __init__(self, kind, window, when, override_redirect=False):
        self.kind = kind  # "map", "unmap" or "destroy"
        self.window = window
        self.when = when  # time.monotonic() when the event arrived
        self.override_redirect = override_redirect


class WindowWatcher:
    """Use as a context manager; events() yields what has arrived, next_event() waits."""

    def __init__(self, display_name):
        self._display = xdisplay.Display(display_name)
        root = self._display.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._display.sync()
        self._events = queue.Queue()
        self._stopping = False
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stopping = True
        # Any request that makes the server answer with an event wakes the reader up.
        wake = xdisplay.Display(self._display.get_display_name())
        window = wake.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        window.destroy()
        wake.sync()
        wake.close()
        self._thread.join(timeout=5)
        self._display.close()
        return False

    def _run(self):
        kinds = {X.MapNotify: "map", X.UnmapNotify: "unmap", X.DestroyNotify: "destroy"}
        while not self._stopping:
            event = self._display.next_event()
            when = time.monotonic()
            kind = kinds.get(event.type)
            if kind:
                self._events.put(WindowEvent(kind, event.window.id, when,
                                             bool(getattr(event, "override", 0))))

    def next_event(self, timeout):
        try:
            return self._events.get(timeout=timeout)
        except queue.Empty:
            return None

    def wait_for(self, predicate, timeout):
        """Returns the first event for which predicate is true, or None after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            event = self.next_event(remaining)
            if event is not None and predicate(event):
                return event

    def window_property(self, window_id, name):
        """The atoms of an ATOM-list property of a window, as names; [] when absent."""
        other = xdisplay.Display(self._display.get_display_name())
        try:
            window = other.create_resource_object("window", window_id)
            prop = window.get_full_property(other.intern_atom(name), X.AnyPropertyType)
            if prop is None:
                return []
            return [other.get_atom_name(atom) for atom in prop.value]
        except Exception:  # the window may be gone already
            return []
        finally:
            other.close()

    def window_pid(self, window_id):
        other = xdisplay.Display(self._display.get_display_name())
        try:
            window = other.create_resource_object("window", window_id)
            prop = window.get_full_property(other.intern_atom("_NET_WM_PID"), X.AnyPropertyType)
            return int(prop.value[0]) if prop is not None and len(prop.value) else None
        except Exception:
            return None
        finally:
            other.close()
