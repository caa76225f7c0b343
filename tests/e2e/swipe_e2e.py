"""End-to-end test of tolvik-reader on a private X server with no window manager, typed at
like a card reader and read back through AT-SPI.

Without options: the window takes the keyboard focus itself, so the first swipe after
start-up fills the eight boxes with the pointer away from the window and shows the licence's
checks beside their boxes; with the Thai layout group locked the indicator says so, the
warning shows, and a swipe changes nothing; a swipe cut short, then a whole one, shows the
whole one.

Copying: before any swipe Ctrl+Shift+C leaves another program's clipboard as it was; after
the swipe it copies the licence as a row of text and as JSON (read back with xclip).

With --any-layout and --copy-on-read: the same first swipe, copied without a key, then swipes typed as US key codes fill the boxes
with the Thai, the German (a dead key on "=", Qt's compose handling active, Caps Lock on) and
the French AZERTY group locked, while what those layouts type stays out of the boxes; a swipe
typed while the program is stopped, with a click into another box half-way, still decodes;
Right Shift held over Shift+Tab onto a button and released there leaves no Shift behind.

usage: swipe_e2e.py PATH-TO-tolvik-reader
With TOLVIK_E2E_SCREENSHOT=PATH, a screenshot of the window after the first swipe is saved
there (PNG).
"""

import datetime
import os
import signal
import subprocess
import sys

# Run from the source tree: leave no compiled modules in it.
sys.dont_write_bytecode = True
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, _here)
sys.path.insert(0, os.path.join(_here, "..", "xhelpers"))

from checks import check, failures  # noqa: E402
from card_reader_keyboard import (KEY_C, KEY_LEFTCTRL, KEY_LEFTSHIFT,  # noqa: E402
                                  KEY_RIGHTSHIFT, KEY_TAB, CardReaderKeyboard, lock_group)
from swipe_mishaps import Mishaps  # noqa: E402
from window_watcher import WindowWatcher  # noqa: E402
from xsession import XSession  # noqa: E402

SWIPE = "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?"
# Accessible name of each box (its label's text) and what the swipe shows in it. The
# program runs in the C locale, whose dates carry no separator of their own: "/" it is.
EXPECTED = {
    "เลขที่ใบอนุญาต, NO": "12345678",
    "ชนิดใบอนุญาต, Type": "ผู้ขับรถส่วนบุคคลชนิดที่ 1",
    "เลขประจำตัวประชาชน , Identification Number": "1234567890123",
    "ชื่อ, Name": "MR. JOHN DOE",
    "เพศ, Gender": "ชาย",
    "วันเกิด, Date of Birth (DD/MM/YYYY)": "15/05/1987",
    "วันหมดอายุ (Expire date YYMM)": "2512",
    "นายทะเบียนจังหวัด, Issued": "ชัยนาท",
}
OTHER_SWIPE = "%^SMITH$JANE$MS.^^?;6007640987654321098=270319921130?+2100 2 87654321 10000?"
OTHER_EXPECTED = {
    "เลขที่ใบอนุญาต, NO": "87654321",
    "ชนิดใบอนุญาต, Type": "ผู้ขับรถทุกประเภทชนิดที่ 1",
    "เลขประจำตัวประชาชน , Identification Number": "0987654321098",
    "ชื่อ, Name": "MS. JANE SMITH",
    "เพศ, Gender": "หญิง",
    "วันเกิด, Date of Birth (DD/MM/YYYY)": "30/11/1992",
    "วันหมดอายุ (Expire date YYMM)": "2703",
    "นายทะเบียนจังหวัด, Issued": "ชัยนาท",
}
FIRST_BOX = "เลขที่ใบอนุญาต, NO"
CID_BOX = "เลขประจำตัวประชาชน , Identification Number"
INVALID_CID = "เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number"
# The layouts of the session, in group order.
LAYOUTS = "us,th,de,fr"
THAI, GERMAN, FRENCH = 1, 2, 3
TIMEOUT = 30



def differences(boxes, expected):
    return {name: (boxes.get(name), value) for name, value in expected.items()
            if boxes.get(name) != value}


class Run:
    """The program started in the session, its keyboard and its accessible window."""

    def __init__(self, session, argv, env):
        from accessible_window import AccessibleApplication
        self.session = session
        self.env = env
        self.keyboard = CardReaderKeyboard(env["DISPLAY"])
        # The pointer far from where the window will be: no focus follows it.
        self.keyboard.move_pointer(1279, 1023)
        self.reader = subprocess.Popen(argv, env=env, start_new_session=True)
        self.app = AccessibleApplication(self.reader.pid)

    def close(self):
        self.keyboard.close()
        exit_code = self.reader.poll()
        self.session.stop(self.reader)
        check(exit_code is None, "the program ran until the test ended it")

    def lock_group(self, group, indicator):
        from accessible_window import wait_for
        lock_group(self.env["DISPLAY"], group)
        return check(wait_for(lambda: indicator in self.app.label_texts(), TIMEOUT) is not None,
                     f"the indicator reads {indicator}")

    def swipe_fills(self, swipe, expected, what):
        from accessible_window import wait_for
        self.keyboard.swipe(swipe)
        filled = wait_for(lambda: not differences(self.app.edit_boxes(), expected), TIMEOUT)
        return check(filled is not None,
                     what + ("" if filled else
                             f": (seen, expected) {differences(self.app.edit_boxes(), expected)}"))


def expected_checks(today):
    """The whole texts of SWIPE's checks on that day (the accessible names of the labels
    that show their verdicts): born 15 May 1987, licence valid until the end of December
    2025, identification number with a wrong check digit."""
    age = today.year - 1987 - ((today.month, today.day) < (5, 15))
    month, expiry = (today.year, today.month), (2025, 12)
    if month < expiry:
        expiry_text = "ใบอนุญาตยังไม่หมดอายุ, Licence valid"
    elif month == expiry:
        expiry_text = "ใบอนุญาตหมดอายุเดือนนี้, Licence expires this month"
    else:
        expiry_text = "ใบอนุญาตหมดอายุ, Licence expired"
    return {f"อายุ {age} ปี, Age {age}", expiry_text, INVALID_CID}


# The clipboard's text after SWIPE: the eight boxes joined by Tab.
ROW = "\t".join(EXPECTED.values())
OTHER_ROW = "\t".join(OTHER_EXPECTED.values())


def clipboard(env, target):
    """What the clipboard holds as target (UTF8_STRING, application/json), None for nothing."""
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], env=env,
                            capture_output=True, timeout=10)
    return result.stdout.decode() if result.returncode == 0 else None


def copy_is_kept_before_any_swipe(run):
    """Another program's clipboard stays as it was while no licence is shown."""
    from accessible_window import wait_for
    owner = subprocess.Popen(["xclip", "-i", "-selection", "clipboard", "-quiet"],
                             env=run.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(b"another program's text")
    owner.stdin.close()
    wait_for(lambda: clipboard(run.env, "UTF8_STRING") == "another program's text", TIMEOUT)
    run.keyboard.chord(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_C)
    # The program answers its keys in order: once a later key is seen, Ctrl+Shift+C was too.
    check(wait_for(lambda: run.app.focused_name() == FIRST_BOX, TIMEOUT) is not None,
          "the box keeps the focus")
    check(clipboard(run.env, "UTF8_STRING") == "another program's text",
          "before any swipe Ctrl+Shift+C leaves another program's clipboard as it was")
    return owner


def copy_after_the_swipe(run):
    from accessible_window import wait_for
    run.keyboard.chord(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_C)
    # The note gives way after a few seconds: it is read before the clipboard is.
    check(wait_for(lambda: any(name.startswith("คัดลอกแล้ว, Copied")
                               for name in run.app.label_texts()), TIMEOUT) is not None,
          "the status bar says what was copied")
    row = wait_for(lambda: clipboard(run.env, "UTF8_STRING") == ROW, TIMEOUT)
    check(row is not None, "Ctrl+Shift+C copies the licence as one row of the eight boxes: "
          f"{clipboard(run.env, 'UTF8_STRING')!r}")
    check_json(run, "1234567890123", "MR. JOHN DOE")


def check_json(run, cid, name):
    import json
    text = clipboard(run.env, "application/json")
    try:
        value = json.loads(text) if text else None
    except ValueError:
        value = None
    check(isinstance(value, dict) and value.get("cid") == cid and
          value.get("ownername") == name and value.get("status") == "ok" and
          "checks" in value, f"the clipboard holds the licence as JSON: {text!r}")


def screenshot(run, path):
    x, y, width, height = run.app.window_extents()
    subprocess.run(["import", "-display", run.env["DISPLAY"], "-window", "root", "-crop",
                    f"{width}x{height}+{x}+{y}", "+repage", path], check=True)
    print(f"saved a screenshot of the window in {path}", flush=True)


def first_swipe_without_window_manager(run):
    from accessible_window import wait_for
    check(wait_for(lambda: run.app.focused_name() == FIRST_BOX, TIMEOUT) is not None,
          "with no window manager the licence-number box has the focus at start-up")
    check("KBD: ENGLISH" in run.app.label_texts(), "the indicator reads KBD: ENGLISH")
    run.swipe_fills(SWIPE, EXPECTED, "the first swipe fills the eight boxes")


def without_option(session, program, env):
    from accessible_window import wait_for
    run = Run(session, [program], env)
    owner = None
    try:
        day_before = datetime.date.today()
        owner = copy_is_kept_before_any_swipe(run)
        first_swipe_without_window_manager(run)
        copy_after_the_swipe(run)
        # The program judges by its own today: the swipe may have crossed midnight.
        days = [expected_checks(day_before), expected_checks(datetime.date.today())]
        shown = wait_for(lambda: any(checks <= set(run.app.label_texts()) for checks in days),
                         TIMEOUT)
        check(shown is not None,
              "the labels of the three checks are shown, named by their whole texts" +
              ("" if shown else f": {run.app.label_texts()}, expected {days}"))
        if os.environ.get("TOLVIK_E2E_SCREENSHOT"):
            screenshot(run, os.environ["TOLVIK_E2E_SCREENSHOT"])
        description = run.app.edit_box_descriptions().get(CID_BOX)
        check(description == INVALID_CID,
              f"the identification-number box warns: {description!r}")
        # Locking the Thai group: indicator, warning, and no capture.
        with WindowWatcher(env["DISPLAY"]) as watcher:
            lock_group(env["DISPLAY"], THAI)
            tooltip = watcher.wait_for(
                lambda e: e.kind == "map" and e.override_redirect and
                "_NET_WM_WINDOW_TYPE_TOOLTIP" in
                watcher.window_property(e.window, "_NET_WM_WINDOW_TYPE"), TIMEOUT)
            check(tooltip is not None and watcher.window_pid(tooltip.window) == run.reader.pid,
                  "a warning tool-tip window of the program shows")
            if tooltip is not None:
                gone = watcher.wait_for(
                    lambda e: e.kind in ("unmap", "destroy") and e.window == tooltip.window,
                    TIMEOUT)
                check(gone is not None, "the warning goes away again")
        check(wait_for(lambda: "KBD: THAI" in run.app.label_texts(), TIMEOUT) is not None,
              "the indicator reads KBD: THAI")

        before = run.app.edit_boxes()
        run.keyboard.swipe(OTHER_SWIPE)
        # The X server delivers the typed keys before the notification of the next group
        # lock: once the indicator is back to English, the program has seen the whole swipe.
        run.lock_group(0, "KBD: ENGLISH")
        after = run.app.edit_boxes()
        check(after == before and not differences(after, EXPECTED),
              "a swipe under the Thai layout changes nothing" +
              ("" if after == before else f": {differences(after, before)}"))

        # A swipe cut short (the reader pulled away before its Enter), then a whole one.
        run.keyboard.type(OTHER_SWIPE[:30])
        run.swipe_fills(SWIPE, EXPECTED,
                        "a swipe cut short, then a whole one: the whole one is shown")

        mishaps = Mishaps(run, SWIPE, EXPECTED, OTHER_SWIPE, OTHER_EXPECTED, FIRST_BOX,
                          differences)
        for case in (mishaps.after_error_box, mishaps.after_about, mishaps.back_to_back,
                     mishaps.back_to_back_without_track1, mishaps.without_track1,
                     mishaps.runaway_line, mishaps.us_international):
            print(f"--- {case.__name__}", flush=True)
            mishaps.begin()
            case()
    finally:
        run.close()
        if owner is not None and owner.poll() is None:
            owner.kill()


def with_any_layout(session, program, env):
    from accessible_window import wait_for
    # Qt's compose handling swallows dead keys ("=" under German) in the edit boxes.
    run = Run(session, [program, "--any-layout", "--copy-on-read"],
              dict(env, QT_IM_MODULE="compose"))
    try:
        first_swipe_without_window_manager(run)
        check(wait_for(lambda: clipboard(run.env, "UTF8_STRING") == ROW, TIMEOUT) is not None,
              "with --copy-on-read the licence is on the clipboard without a key")
        mishaps = Mishaps(run, SWIPE, EXPECTED, OTHER_SWIPE, OTHER_EXPECTED, FIRST_BOX,
                          differences)
        print("--- after_error_box", flush=True)
        mishaps.begin()
        mishaps.after_error_box()
        check(wait_for(lambda: clipboard(run.env, "UTF8_STRING") == OTHER_ROW, TIMEOUT)
              is not None, "after the error box the next card is copied")
        print("--- without_track1", flush=True)
        mishaps.begin()
        mishaps.without_track1(lambda: clipboard(run.env, "UTF8_STRING") == OTHER_ROW)

        run.lock_group(THAI, "KBD: THAI")
        # "%" empties the boxes; the Thai characters of the keys that follow stay out of them.
        run.keyboard.type(OTHER_SWIPE[:20])
        empty = wait_for(lambda: not any(run.app.edit_boxes().values()), TIMEOUT)
        check(empty is not None, "under Thai the swipe's start empties the boxes and types "
              f"nothing into them: {run.app.edit_boxes() if not empty else ''}")
        run.swipe_fills(OTHER_SWIPE[20:], OTHER_EXPECTED,
                        "under Thai the swipe, read by its key codes, fills the eight boxes")

        run.lock_group(GERMAN, "KBD: GERMAN")
        # Caps Lock changes what the layout types, not what the reader meant.
        run.keyboard.toggle_caps_lock()
        run.swipe_fills(SWIPE, EXPECTED,
                        "under German with Caps Lock on the swipe fills the eight boxes")
        run.keyboard.toggle_caps_lock()

        run.lock_group(FRENCH, "KBD: FRENCH")
        run.swipe_fills(OTHER_SWIPE, OTHER_EXPECTED,
                        "under French AZERTY the swipe fills the eight boxes")

        run.lock_group(THAI, "KBD: THAI")
        focus_moves_during_a_busy_swipe(run)
        shift_released_on_a_button(run)
    finally:
        run.close()


def focus_moves_during_a_busy_swipe(run):
    """The program is busy (stopped) while half a swipe is typed and the clerk clicks into
    another box; the keys wait. Once it runs again every key reaches the capture."""
    from accessible_window import wait_for
    target = run.app.edit_box_centre(CID_BOX)
    os.kill(run.reader.pid, signal.SIGSTOP)
    try:
        run.keyboard.type(SWIPE[:40])
        run.keyboard.click(*target)
        run.keyboard.swipe(SWIPE[40:])
    finally:
        os.kill(run.reader.pid, signal.SIGCONT)
    filled = wait_for(lambda: not differences(run.app.edit_boxes(), EXPECTED), TIMEOUT)
    check(filled is not None,
          "a swipe typed while the program was busy, with a click into another box half-way, "
          "fills the eight boxes" +
          ("" if filled else f": {differences(run.app.edit_boxes(), EXPECTED)}"))
    check(wait_for(lambda: run.app.focused_name() == CID_BOX, TIMEOUT) is not None,
          "the clicked box has the focus")
    run.keyboard.move_pointer(1279, 1023)


def shift_released_on_a_button(run):
    """Right Shift held over Shift+Tab onto a button and released there; back in a box, the
    next swipe reads as typed, not shifted."""
    from accessible_window import wait_for
    box = run.app.edit_box_centre(FIRST_BOX)
    run.keyboard.key(KEY_RIGHTSHIFT, True)
    # Backwards from the identification-number box: two boxes, then About and Exit.
    for _ in range(4):
        run.keyboard.key(KEY_TAB, True)
        run.keyboard.key(KEY_TAB, False)
    on_button = wait_for(lambda: run.app.focused_name() in ("About", "Exit"), TIMEOUT)
    check(on_button is not None, f"Shift+Tab moved the focus to a button: {run.app.focused_name()}")
    run.keyboard.key(KEY_RIGHTSHIFT, False)
    run.keyboard.click(*box)
    check(wait_for(lambda: run.app.focused_name() == FIRST_BOX, TIMEOUT) is not None,
          "a click puts the focus back into a box")
    run.keyboard.move_pointer(1279, 1023)
    run.swipe_fills(OTHER_SWIPE, OTHER_EXPECTED,
                    "after Shift was released on a button the next swipe fills the boxes")


def main(program):
    with XSession(layouts=LAYOUTS) as session:
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        env = dict(session.env, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        for scenario in (without_option, with_any_layout):
            print(f"-- {scenario.__name__}", flush=True)
            lock_group(env["DISPLAY"], 0)
            scenario(session, program, env)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
