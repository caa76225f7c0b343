"""Reads the desktop program's window from outside through AT-SPI. Import after the session
bus address is in os.environ: libatspi connects when it is loaded."""

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def _descendants(node):
    try:
        count = node.get_child_count()
    except GLib.GError:
        return  # gone meanwhile
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except GLib.GError:
            continue
        if child is None:
            continue
        yield child
        yield from _descendants(child)


def _each(nodes, read):
    """read(node) for each node that still exists when it is read: the program shows, hides
    and renames its labels all the time, and a node can be gone between two calls."""
    values = []
    for node in nodes:
        try:
            values.append(read(node))
        except GLib.GError:
            pass
    return values


def wait_for(condition, timeout, interval=0.05):
    """Returns condition()'s first true value, or None after timeout seconds. AT-SPI has no
    event for most of what the tests wait for, so it is asked again every interval seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class AccessibleApplication:
    def __init__(self, pid, timeout=30):
        self.pid = pid
        self._app = wait_for(self._find, timeout)
        if self._app is None:
            raise RuntimeError(f"process {pid} did not appear on the accessibility bus")
        # Read everything live: the program changes texts and names all the time.
        self._app.set_cache_mask(Atspi.Cache.NONE)

    def _find(self):
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def nodes(self):
        return list(_descendants(self._app))

    def edit_boxes(self):
        """The editable text boxes of the shown windows: {accessible name: text}."""
        def read(node):
            states = node.get_state_set()
            if (states.contains(Atspi.StateType.EDITABLE) and
                    states.contains(Atspi.StateType.SHOWING)):
                return node.get_name(), Atspi.Text.get_text(node, 0, -1)
            return None
        return dict(pair for pair in _each(self.nodes(), read) if pair)

    def edit_box_descriptions(self):
        """The accessible descriptions of the shown edit boxes: {accessible name: text}."""
        def read(node):
            states = node.get_state_set()
            if (states.contains(Atspi.StateType.EDITABLE) and
                    states.contains(Atspi.StateType.SHOWING)):
                return node.get_name(), node.get_description()
            return None
        return dict(pair for pair in _each(self.nodes(), read) if pair)

    def focused_name(self):
        def read(node):
            if node.get_state_set().contains(Atspi.StateType.FOCUSED):
                return node.get_name()
            return None
        names = [name for name in _each(self.nodes(), read) if name is not None]
        return names[0] if names else None

    def label_texts(self):
        return [name for name in _each(
            self.nodes(),
            lambda node: node.get_name() if node.get_role() == Atspi.Role.LABEL else None)
            if name is not None]

    def button_enabled(self, name):
        """Whether the shown button of that name can be pressed; None when there is none."""
        def read(node):
            if (node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == name and
                    node.get_state_set().contains(Atspi.StateType.SHOWING)):
                return node.get_state_set().contains(Atspi.StateType.ENABLED)
            return None
        states = [state for state in _each(self.nodes(), read) if state is not None]
        return states[0] if states else None

    def edit_box_centre(self, name):
        """The screen position of the middle of the shown edit box of that name."""
        def read(node):
            states = node.get_state_set()
            if (states.contains(Atspi.StateType.EDITABLE) and
                    states.contains(Atspi.StateType.SHOWING) and node.get_name() == name):
                box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
                return box.x + box.width // 2, box.y + box.height // 2
            return None
        centres = [centre for centre in _each(self.nodes(), read) if centre]
        return centres[0] if centres else None

    def window_extents(self):
        """x, y, width, height of the application's first window on the screen."""
        window = self._app.get_child_at_index(0)
        box = Atspi.Component.get_extents(window, Atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

