"""End-to-end test of tolvik-reader: a swipe typed by a card reader on a private X server
fills the eight boxes and shows the licence's checks in the status bar; with the Thai layout group locked the indicator says so, the
warning shows, and a swipe changes nothing.

usage: swipe_e2e.py PATH-TO-tolvik-reader
"""

import datetime
import os
import subprocess
import sys

# Run from the source tree: leave no compiled modules in it.
sys.dont_write_bytecode = True
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, _here)
sys.path.insert(0, os.path.join(_here, "..", "xhelpers"))

from card_reader_keyboard import CardReaderKeyboard, lock_group  # noqa: E402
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
FIRST_BOX = "เลขที่ใบอนุญาต, NO"
CID_BOX = "เลขประจำตัวประชาชน , Identification Number"
INVALID_CID = "เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number"
TIMEOUT = 30

failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)
    return condition


def find_main_window(session, pid):
    """The main window's id, once it is mapped (xdotool waits for it): the only window the
    program shows at start-up."""
    found = subprocess.run(
        ["timeout", str(TIMEOUT), "xdotool", "search", "--sync", "--onlyvisible",
         "--pid", str(pid)],
        env=session.env, capture_output=True, text=True)
    ids = found.stdout.split()
    if found.returncode != 0 or not ids:
        raise RuntimeError(f"the main window did not show: {found.stderr.strip()}")
    return ids[0]


def expected_checks(today):
    """The status-bar line of the swipe's checks on that day: born 15 May 1987, licence valid
    until the end of December 2025, identification number with a wrong check digit."""
    age = today.year - 1987 - ((today.month, today.day) < (5, 15))
    month, expiry = (today.year, today.month), (2025, 12)
    if month < expiry:
        expiry_text = "ใบอนุญาตยังไม่หมดอายุ, Licence valid"
    elif month == expiry:
        expiry_text = "ใบอนุญาตหมดอายุเดือนนี้, Licence expires this month"
    else:
        expiry_text = "ใบอนุญาตหมดอายุ, Licence expired"
    return " · ".join([f"อายุ {age} ปี, Age {age}", expiry_text, INVALID_CID])


def differences(boxes, expected):
    return {name: (boxes.get(name), value) for name, value in expected.items()
            if boxes.get(name) != value}


def main(program):
    with XSession() as session:
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        from accessible_window import AccessibleApplication, wait_for

        env = dict(session.env, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        session.env = env
        reader = session.start([program])
        keyboard = CardReaderKeyboard(env["DISPLAY"])
        try:
            window = find_main_window(session, reader.pid)
            subprocess.run(["timeout", str(TIMEOUT), "xdotool", "windowfocus", "--sync", window],
                           env=env, check=True)
            app = AccessibleApplication(reader.pid)
            check(wait_for(lambda: app.focused_name() == FIRST_BOX, TIMEOUT) is not None,
                  "the licence-number box has the focus")
            check("KBD: ENGLISH" in app.label_texts(), "the indicator reads KBD: ENGLISH")

            # A swipe with the US layout active fills the eight boxes.
            day_before = datetime.date.today()
            keyboard.swipe(SWIPE)
            filled = wait_for(lambda: not differences(app.edit_boxes(), EXPECTED), TIMEOUT)
            boxes = app.edit_boxes()
            check(filled is not None,
                  "the swipe fills the eight boxes" +
                  ("" if filled else f": (seen, expected) {differences(boxes, EXPECTED)}"))
            # The program judges by its own today: the swipe may have crossed midnight.
            checks = {expected_checks(day_before), expected_checks(datetime.date.today())}
            shown = wait_for(lambda: checks & set(app.label_texts()), TIMEOUT)
            check(shown is not None,
                  "the status bar reads the checks" +
                  ("" if shown else f": {app.label_texts()}, expected one of {checks}"))
            description = app.edit_box_descriptions().get(CID_BOX)
            check(description == INVALID_CID,
                  f"the identification-number box warns: {description!r}")

            # Locking the Thai group: indicator, warning, and no capture.
            with WindowWatcher(env["DISPLAY"]) as watcher:
                lock_group(env["DISPLAY"], 1)
                tooltip = watcher.wait_for(
                    lambda e: e.kind == "map" and e.override_redirect and
                    "_NET_WM_WINDOW_TYPE_TOOLTIP" in
                    watcher.window_property(e.window, "_NET_WM_WINDOW_TYPE"), TIMEOUT)
                check(tooltip is not None and watcher.window_pid(tooltip.window) == reader.pid,
                      "a warning tool-tip window of the program shows")
                if tooltip is not None:
                    gone = watcher.wait_for(
                        lambda e: e.kind in ("unmap", "destroy") and e.window == tooltip.window,
                        TIMEOUT)
                    check(gone is not None, "the warning goes away again")
            check(wait_for(lambda: "KBD: THAI" in app.label_texts(), TIMEOUT) is not None,
                  "the indicator reads KBD: THAI")

            before = app.edit_boxes()
            keyboard.swipe(SWIPE)
            # The X server delivers the typed keys before the notification of the next group
            # lock: once the indicator is back to English, the program has seen the whole swipe.
            lock_group(env["DISPLAY"], 0)
            check(wait_for(lambda: "KBD: ENGLISH" in app.label_texts(), TIMEOUT) is not None,
                  "the indicator reads KBD: ENGLISH again")
            after = app.edit_boxes()
            check(after == before and not differences(after, EXPECTED),
                  "a swipe under the Thai layout changes nothing" +
                  ("" if after == before else f": {differences(after, before)}"))
        finally:
            keyboard.close()
            exit_code = reader.poll()
            session.stop(reader)
        check(exit_code is None, "the program ran until the test ended it")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
