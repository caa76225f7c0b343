"""Types text the way a keyboard-emulating card reader does: it is a USB keyboard with a US
key arrangement, so the X server receives the US key codes (Left Shift around the shifted
characters, Return at the end) and the active XKB group decides which characters they make.
xdotool's "type" would pick key codes per character and always deliver ASCII."""

import ctypes
import ctypes.util

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

# evdev key codes of a US keyboard; X key codes are these plus 8.
_ROWS = [
    (2, "1234567890-=", "!@#$%^&*()_+"),
    (16, "qwertyuiop[]", "QWERTYUIOP{}"),
    (30, "asdfghjkl;'`", 'ASDFGHJKL:"~'),
    (43, "\\zxcvbnm,./", "|ZXCVBNM<>?"),
]
_KEY_SPACE = 57
_KEY_ENTER = 28
KEY_ENTER = _KEY_ENTER
KEY_LEFTALT = 56
KEY_ESC = 1
KEY_A = 30
KEY_LEFTSHIFT = 42
_KEY_LEFTSHIFT = KEY_LEFTSHIFT
KEY_RIGHTSHIFT = 54
KEY_TAB = 15
KEY_LEFTCTRL = 29
KEY_C = 46
_KEY_CAPSLOCK = 58
_EVDEV_TO_X = 8


def _us_keys():
    keys = {" ": (_KEY_SPACE, False)}
    for first, plain, shifted in _ROWS:
        for offset, (p, s) in enumerate(zip(plain, shifted)):
            keys[p] = (first + offset, False)
            keys[s] = (first + offset, True)
    return keys


US_KEYS = _us_keys()


class CardReaderKeyboard:
    def __init__(self, display_name):
        self._display = xdisplay.Display(display_name)
        if not self._display.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")

    def close(self):
        self._display.close()

    def _key(self, evdev_code, down):
        xtest.fake_input(self._display, X.KeyPress if down else X.KeyRelease,
                         evdev_code + _EVDEV_TO_X)

    def key(self, evdev_code, down):
        """Presses or releases one key, as a hand on the desk's keyboard does."""
        self._key(evdev_code, down)
        self._display.sync()

    def swipe(self, text):
        """Types text followed by Return; returns once the X server has taken every key."""
        self.type(text)
        self._key(_KEY_ENTER, True)
        self._key(_KEY_ENTER, False)
        self._display.sync()

    def type(self, text):
        """Types text without Return."""
        for character in text:
            code, shifted = US_KEYS[character]
            if shifted:
                self._key(_KEY_LEFTSHIFT, True)
            self._key(code, True)
            self._key(code, False)
            if shifted:
                self._key(_KEY_LEFTSHIFT, False)
        self._display.sync()

    def chord(self, *evdev_codes):
        """Presses the keys in order and releases them in reverse, as for Ctrl+Shift+C."""
        for code in evdev_codes:
            self._key(code, True)
        for code in reversed(evdev_codes):
            self._key(code, False)
        self._display.sync()

    def toggle_caps_lock(self):
        """Presses and releases Caps Lock, as the desk's own keyboard would."""
        self._key(_KEY_CAPSLOCK, True)
        self._key(_KEY_CAPSLOCK, False)
        self._display.sync()

    def move_pointer(self, x, y):
        """Moves the pointer, as a hand on the mouse does."""
        xtest.fake_input(self._display, X.MotionNotify, x=x, y=y)
        self._display.sync()

    def click(self, x, y):
        """Clicks the left button at x, y of the screen."""
        xtest.fake_input(self._display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self._display, X.ButtonPress, 1)
        xtest.fake_input(self._display, X.ButtonRelease, 1)
        self._display.sync()


def lock_group(display_name, group):
    """Locks an XKB group on the core keyboard (XkbLockGroup), as a layout switcher does."""
    libx11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    libx11.XOpenDisplay.restype = ctypes.c_void_p
    libx11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    libx11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
    libx11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    libx11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = libx11.XOpenDisplay(display_name.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        xkb_use_core_kbd = 0x0100
        if not libx11.XkbLockGroup(connection, xkb_use_core_kbd, group):
            raise RuntimeError("XkbLockGroup failed")
        libx11.XSync(connection, 0)
    finally:
        libx11.XCloseDisplay(connection)
