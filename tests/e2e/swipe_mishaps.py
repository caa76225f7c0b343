"""End-to-end cases of swipes that must never be lost or shown as someone else's, run in a
program already started (with no window manager): the error box of an impossible card and
the About dialog give the keyboard back when they close; the next card typed while the
error box is open is read whole, whichever track it starts with; a swipe without track 1
takes the previous holder off the boxes and says so; a line longer than any card is not collected; an English layout with
dead keys (US International) is read by key code."""

import subprocess

from accessible_window import wait_for
from card_reader_keyboard import KEY_A, KEY_ENTER, KEY_ESC, KEY_LEFTALT
from checks import check

TIMEOUT = 30
IMPOSSIBLE = "%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?"
DATE_ERROR = "Invalid argument to date encode"
NO_TRACK1 = ";6007640987654321098=270319921130?+2100 2 87654321 10000?"
NOT_READ = "อ่านบัตรไม่ครบ, swipe not read: swipe again"
TOO_LONG = "อ่านบัตรไม่ได้ ข้อมูลยาวเกินไป, swipe not read: too long"
LONGEST = 4096
# A name with the characters US International's dead keys take: "'" and "^".
QUOTED = "%^O'NEIL$ANN$MS.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?"
QUOTED_NAME = "MS. ANN O'NEIL"
NAME_BOX = "ชื่อ, Name"


class Mishaps:
    """The cases, on a Run whose boxes show expected after swipe; other, other_expected: a
    second card; first_box: the box that has the focus."""

    def __init__(self, run, swipe, expected, other, other_expected, first_box, differences):
        self.run, self.swipe, self.expected = run, swipe, expected
        self.other, self.other_expected = other, other_expected
        self.first_box = first_box
        self.differences = differences

    def shows(self, expected, what):
        filled = wait_for(lambda: not self.differences(self.run.app.edit_boxes(), expected),
                          TIMEOUT)
        return check(filled is not None, what + ("" if filled else ": (seen, expected) "
                     f"{self.differences(self.run.app.edit_boxes(), expected)}"))

    def has_the_keyboard(self, what):
        return check(wait_for(lambda: self.run.app.focused_name() == self.first_box, TIMEOUT)
                     is not None, f"{what}: the box has the focus ({self.run.app.focused_name()})")

    def label_shows(self, text):
        return wait_for(lambda: text in self.run.app.label_texts(), TIMEOUT) is not None

    def label_gone(self, text):
        return wait_for(lambda: text not in self.run.app.label_texts(), TIMEOUT) is not None

    def begin(self):
        """Each case on its own: a click into the first box, as a clerk's hand brings the
        keyboard back whatever an earlier case left behind (an error box left open closed
        by Escape)."""
        if DATE_ERROR in self.run.app.label_texts():
            self.run.keyboard.key(KEY_ESC, True)
            self.run.keyboard.key(KEY_ESC, False)
            self.label_gone(DATE_ERROR)
        centre = self.run.app.edit_box_centre(self.first_box)
        if centre is not None:
            self.run.keyboard.click(*centre)
            self.run.keyboard.move_pointer(1279, 1023)
        wait_for(lambda: self.run.app.focused_name() == self.first_box, TIMEOUT)

    def about_shown(self):
        # The dialog stays in the accessible tree when hidden: shown is its button's focus.
        return self.run.app.focused_name() == "OK"

    def enter(self):
        self.run.keyboard.key(KEY_ENTER, True)
        self.run.keyboard.key(KEY_ENTER, False)

    def after_error_box(self):
        """An impossible card, Enter to close its box, then the next card."""
        self.run.keyboard.swipe(IMPOSSIBLE)
        check(self.label_shows(DATE_ERROR), "an impossible card shows the error box")
        self.enter()
        check(self.label_gone(DATE_ERROR), "Enter closes the error box")
        self.has_the_keyboard("after the error box")
        self.run.keyboard.swipe(self.other)
        self.shows(self.other_expected, "after the error box the next card is read")

    def after_about(self):
        """About by Alt+A, a swipe whose Enter closes it, then the next card."""
        self.run.keyboard.chord(KEY_LEFTALT, KEY_A)
        check(wait_for(self.about_shown, TIMEOUT) is not None, "Alt+A shows About")
        before = self.run.app.edit_boxes()
        self.run.keyboard.swipe(self.swipe)
        check(wait_for(lambda: not self.about_shown(), TIMEOUT) is not None,
              "the swipe's Enter closes About")
        self.has_the_keyboard("after About")
        check(self.run.app.edit_boxes() == before,
              "a swipe while About is open changes nothing in the window")
        self.run.keyboard.swipe(self.swipe)
        self.shows(self.expected, "after About the next card is read")

    def back_to_back(self):
        """An impossible card and the next one at once: the next is read whole."""
        self.run.keyboard.swipe(IMPOSSIBLE)
        self.run.keyboard.swipe(self.other)
        self.shows(self.other_expected,
                   "the card typed while the error box is open is read whole")
        check(self.label_gone(DATE_ERROR), "its first key closed the error box")
        self.has_the_keyboard("after the error box closed by the next card")

    def back_to_back_without_track1(self):
        """A card shown, then an impossible card and at once a swipe without track 1: its
        ";" closes the error box, and it is told not read as any swipe without track 1."""
        self.run.keyboard.swipe(self.swipe)
        self.shows(self.expected, "the card before the impossible one is read")
        self.run.keyboard.swipe(IMPOSSIBLE)
        self.run.keyboard.swipe(NO_TRACK1)
        emptied = dict.fromkeys(self.expected, "")
        emptied[self.first_box] = NO_TRACK1
        self.shows(emptied, "a swipe without track 1 typed while the error box is open empties "
                   "the boxes, but for what it typed")
        check(self.label_shows(NOT_READ), f"the status bar says {NOT_READ}")
        check(self.label_gone(DATE_ERROR), "its first key closed the error box")
        self.has_the_keyboard("after the error box closed by a swipe without track 1")

    def without_track1(self, copy_on_read=None):
        """A swipe without track 1: the previous holder goes, Copy goes, the note says so."""
        self.run.keyboard.swipe(NO_TRACK1)
        emptied = dict.fromkeys(self.expected, "")
        emptied[self.first_box] = NO_TRACK1
        self.shows(emptied, "a swipe without track 1 empties the boxes, but for what it typed")
        check(self.label_shows(NOT_READ), f"the status bar says {NOT_READ}")
        check(self.run.app.button_enabled("Copy") is False, "Copy is disabled")
        if copy_on_read:
            check(copy_on_read(), "the clipboard keeps what it held")
        self.run.keyboard.swipe(self.swipe)
        self.shows(self.expected, "the next swipe is read")
        check(self.label_gone(NOT_READ), "the note goes with the next swipe")

    def runaway_line(self):
        """A line longer than any card: not collected, the box stops growing with it."""
        self.run.keyboard.swipe("%" + "7" * (LONGEST + 200))
        check(self.label_shows(TOO_LONG), f"the status bar says {TOO_LONG}")
        box = self.run.app.edit_boxes().get(self.first_box, "")
        check(box == "%" + "7" * (LONGEST - 1), f"the box stopped growing: {len(box)} characters")
        self.run.keyboard.swipe(self.swipe)
        self.shows(self.expected, "the next swipe is read")

    def us_international(self):
        """Under us(intl), whose "'" and "^" are dead keys, the swipe is read by key code."""
        env = self.run.env
        layouts = self.run.session.layouts
        count = len(layouts.split(","))
        subprocess.run(["setxkbmap", "-layout", layouts, "-variant", "intl" + "," * (count - 1)],
                       env=env, check=True)
        try:
            check(self.label_shows("KBD: ENGLISH"), "under us(intl) the indicator reads ENGLISH")
            expected = dict(self.expected, **{NAME_BOX: QUOTED_NAME})
            self.shows_after(QUOTED, expected, "under us(intl) the swipe reads O'NEIL and its carets")
        finally:
            subprocess.run(["setxkbmap", "-layout", layouts], env=env, check=True)

    def shows_after(self, swipe, expected, what):
        # The keymap's change reaches the program before the keys typed after it.
        self.run.keyboard.swipe(swipe)
        self.shows(expected, what)
