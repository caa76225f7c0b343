"""Records what a real X server and Xlib deliver when a card reader's keys are typed under
other keyboard layouts, for the key-map library's tests. Run once; the output is kept in
tests/data/ so that the tests compare the library with the X server, not with itself.

For each layout the script loads it alone with setxkbmap (the X server compiles it from
xkb-data with its own compiler), types every printable ASCII character as a US card reader
does (its US key code, Left Shift around the shifted ones) through XTest, with Caps Lock off
and then on, and writes what Xlib's Xutf8LookupString made of each key press: the keysym and
the text. Xlib translates on its own (no libxkbcommon, no input method: events are not
filtered, so dead keys give their keysym and no text). It also types whole swipes and writes
the text they gave.

usage: record_layout_typing.py OUTPUT-DIRECTORY
writes layout-typing.tsv and typed-swipes.tsv there.
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys

sys.dont_write_bytecode = True
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(_here, "..", "e2e"))
sys.path.insert(0, os.path.join(_here, "..", "xhelpers"))

from card_reader_keyboard import CardReaderKeyboard, US_KEYS  # noqa: E402
from xsession import XSession  # noqa: E402

LAYOUTS = ["us", "th", "th(tis)", "th(pat)", "ru", "de", "de(nodeadkeys)", "fr"]
SWIPE_LAYOUTS = ["th", "ru"]
SWIPES = [
    "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?",
    "%^SMITH$JANE$MS.^^?;6007640987654321098=270319921130?+2100 2 87654321 00010?",
    "%^DOE$JOHN$MR.^^?;6007641234567890123=251219871315?+1100 1 12345678 10000?",
    "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?",
]
EVDEV_TO_X = 8
KEY_ENTER = 28
KeyPress = 2
KeyPressMask = 1 << 0
FocusChangeMask = 1 << 21
RevertToParent = 2
XLookupChars, XLookupKeySym, XLookupBoth = 2, 3, 4


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("x_root", ctypes.c_int),
                ("y_root", ctypes.c_int), ("state", ctypes.c_uint), ("keycode", ctypes.c_uint),
                ("same_screen", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", XKeyEvent), ("pad", ctypes.c_long * 24)]


def _libx11():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XCreateSimpleWindow.restype = ctypes.c_ulong
    lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XSetLocaleModifiers.restype = ctypes.c_char_p
    lib.XSetLocaleModifiers.argtypes = [ctypes.c_char_p]
    lib.XOpenIM.restype = ctypes.c_void_p
    lib.XOpenIM.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    lib.XCreateIC.restype = ctypes.c_void_p
    lib.Xutf8LookupString.restype = ctypes.c_int
    lib.Xutf8LookupString.argtypes = [ctypes.c_void_p, ctypes.POINTER(XKeyEvent),
                                      ctypes.c_char_p, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_int)]
    lib.XSupportsLocale.restype = ctypes.c_int
    return lib


class KeyRecorder:
    """A window of its own with the input focus, on a fresh Xlib connection (so that Xlib
    reads the keymap just loaded), translating each key press with Xutf8LookupString."""

    def __init__(self, lib, display_name):
        self._lib = lib
        self._display = lib.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display_name}")
        root = lib.XDefaultRootWindow(self._display)
        self._window = lib.XCreateSimpleWindow(self._display, root, 0, 0, 200, 100, 0, 0, 0)
        lib.XSelectInput(self._display, self._window, KeyPressMask | FocusChangeMask)
        lib.XMapRaised(self._display, self._window)
        lib.XSync(self._display, 0)
        lib.XSetInputFocus(self._display, self._window, RevertToParent, 0)
        lib.XSync(self._display, 0)
        im = lib.XOpenIM(self._display, None, None, None)
        if not im:
            raise RuntimeError("XOpenIM failed")
        # XCreateIC(im, XNInputStyle, style, XNClientWindow, window, NULL)
        style = 0x0008 | 0x0400  # XIMPreeditNothing | XIMStatusNothing
        self._ic = lib.XCreateIC(ctypes.c_void_p(im), b"inputStyle", ctypes.c_long(style),
                                 b"clientWindow", ctypes.c_ulong(self._window), None)
        if not self._ic:
            raise RuntimeError("XCreateIC failed")

    def close(self):
        self._lib.XCloseDisplay(self._display)

    def presses(self):
        """The key presses received so far: (X key code, keysym, text)."""
        self._lib.XSync(self._display, 0)
        found = []
        event = XEvent()
        while self._lib.XPending(self._display):
            self._lib.XNextEvent(self._display, ctypes.byref(event))
            if event.type != KeyPress:
                continue
            buffer = ctypes.create_string_buffer(64)
            keysym = ctypes.c_ulong(0)
            status = ctypes.c_int(0)
            length = self._lib.Xutf8LookupString(self._ic, ctypes.byref(event.xkey), buffer, 64,
                                                 ctypes.byref(keysym), ctypes.byref(status))
            has_sym = status.value in (XLookupKeySym, XLookupBoth)
            text = buffer.raw[:length].decode("utf-8") if status.value in (
                XLookupChars, XLookupBoth) else ""
            found.append((event.xkey.keycode, keysym.value if has_sym else 0, text))
        return found


def set_layout(env, layout_id):
    layout, _, variant = layout_id.partition("(")
    command = ["setxkbmap", "-layout", layout]
    if variant:
        command += ["-variant", variant.rstrip(")")]
    subprocess.run(command, env=env, check=True)


def main(output_dir):
    libc = ctypes.CDLL(None)
    libc.setlocale.restype = ctypes.c_char_p
    libc.setlocale.argtypes = [ctypes.c_int, ctypes.c_char_p]
    lc_ctype = 0
    if not libc.setlocale(lc_ctype, b"C.UTF-8"):
        raise RuntimeError("no C.UTF-8 locale")
    lib = _libx11()
    if not lib.XSupportsLocale():
        raise RuntimeError("Xlib does not support the C.UTF-8 locale")
    # The built-in input method: no server, and events are never filtered through it.
    lib.XSetLocaleModifiers(b"@im=none")

    characters = [chr(c) for c in range(0x20, 0x7f)]
    rows, swipe_rows = [], []
    with XSession(layouts="us", accessibility=False) as session:
        display_name = session.env["DISPLAY"]
        for layout_id in LAYOUTS:
            set_layout(session.env, layout_id)
            recorder = KeyRecorder(lib, display_name)
            keyboard = CardReaderKeyboard(display_name)
            try:
                recorder.presses()
                for caps in ("off", "on"):
                    if caps == "on":
                        keyboard.toggle_caps_lock()
                        recorder.presses()
                    for character in characters:
                        code, shifted = US_KEYS[character]
                        keyboard.swipe(character)
                        presses = [p for p in recorder.presses()
                                   if p[0] == code + EVDEV_TO_X]
                        if len(presses) != 1:
                            raise RuntimeError(f"{layout_id}: {presses} for {character!r}")
                        _, keysym, text = presses[0]
                        rows.append((layout_id, caps, code + EVDEV_TO_X, int(shifted),
                                     ord(character), keysym, text))
                    if layout_id in SWIPE_LAYOUTS:
                        for swipe in SWIPES:
                            keyboard.swipe(swipe)
                            typed = "".join(t for _, _, t in recorder.presses())
                            if not typed.endswith("\r"):
                                raise RuntimeError(f"{layout_id}: no Enter in {typed!r}")
                            swipe_rows.append((layout_id, caps, swipe, typed[:-1]))
                    if caps == "on":
                        keyboard.toggle_caps_lock()
                        recorder.presses()
            finally:
                keyboard.close()
                recorder.close()

    with open(os.path.join(output_dir, "layout-typing.tsv"), "w", encoding="utf-8") as out:
        out.write("# Recorded by tests/keymap/record_layout_typing.py: a US card reader's key for\n"
                  "# each printable ASCII character typed under each layout on Xvfb, as Xlib\n"
                  "# translated it. Columns: layout, Caps Lock, X key code, Shift, the reader's\n"
                  "# character (hex), keysym (hex), text (code points in hex, '-' for none).\n")
        for layout_id, caps, keycode, shifted, reader, keysym, text in rows:
            code_points = " ".join(f"{ord(c):04X}" for c in text) or "-"
            out.write(f"{layout_id}\t{caps}\t{keycode}\t{shifted}\t{reader:02X}\t{keysym:X}\t"
                      f"{code_points}\n")
    with open(os.path.join(output_dir, "typed-swipes.tsv"), "w", encoding="utf-8") as out:
        out.write("# Recorded by tests/keymap/record_layout_typing.py: swipes a US card reader\n"
                  "# typed under a layout on Xvfb, as Xlib translated them. Columns: layout,\n"
                  "# Caps Lock, the swipe, the text typed.\n")
        for row in swipe_rows:
            out.write("\t".join(row) + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
