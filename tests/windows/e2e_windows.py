"""End-to-end test of the Windows program: the real tolvik-reader.exe under Wine on a private
X server with no window manager (only the windows' WM_STATE kept, by tests/xhelpers/wm_state.py),
typed at like a card reader (US key codes through XTest) and read back from outside with
windows-probe (cross-process WM_GETTEXT).

Wine takes its keyboard layout from LANG, not from the XKB group, and sends no
WM_INPUTLANGCHANGE when the group changes: each layout is a run of its own, started under the
locale that gives it.

- LANG=C.UTF-8: before any swipe Ctrl+Shift+C leaves another program's clipboard as it was;
  the swipe fills the eight boxes; Ctrl+Shift+C then puts the licence on the clipboard, which
  Wine hands on to X: read back with xclip as the row of text (UTF8_STRING), the table
  (text/html) and the JSON object (application/json), and the status bar says so; an
  impossible birth date shows the error box, which is found and dismissed from outside, and
  the next swipe is read. With --copy-on-read a swipe is on the clipboard without a key.
- LANG=th_TH.UTF-8 with the Thai group locked: the indicator reads "KBD: THAI" and a swipe
  changes nothing; with --any-layout the same swipe fills the boxes.
- --reader, with Wine's own Notepad in front: under Wine every key comes from one keyboard,
  VID_845E&PID_0002, which plays the reader. With --reader 845E:0002 --copy-on-read the status
  bar says it is connected, a swipe typed into Notepad fills the boxes and the clipboard while
  Notepad keeps the keyboard and, through the keyboard hook, gets none of it; with the window
  in front a swipe is read once; once the program has ended, Notepad gets keys again. With
  --reader 1234:5678, a reader that is not there, the status bar says so, nothing is read and
  Notepad gets the whole swipe. One program reads a reader: a second --reader 845e:0002 says
  in the usage box that 845E:0002 is read by another window and ends with 2, and neither its
  end nor another holder of the keyboard hook coming and going (windows-probe hook) lets the
  first one's swipes through to Notepad. A window too busy to answer the hook (its threads
  suspended) lets the beginning of a swipe through to Notepad; once it runs again it reads the
  swipe and says that part of it reached the program in front. A malformed id gives the usage
  box and exit status 2; --list-readers shows Wine's keyboard.
- --type, with another program's form in front (typing-form: four edit boxes, Tab between
  them, Enter submits it): with --reader 845E:0002 --type TEMPLATE a swipe fills the window's
  boxes and is typed into the form, which gets exactly the template's items and one Enter
  (the typed one: none of the reader's keys reached it), and the status bar says so; the time
  from the reader's Enter to the form's submission is printed. {BIRTH:DD/MM/BBBB} types the
  Buddhist Era's year. A click into Notepad while the form is typed into stops the typing:
  the form keeps what was typed before, Notepad gets nothing, and the status bar says so.

usage: e2e_windows.py TOLVIK-READER.EXE WINDOWS-PROBE.EXE WINEPREFIX [--typing-form EXE]
                      [--screenshot PNG] [--typing-screenshot PNG]
"""

import argparse
import os
import subprocess
import sys
import time

# Run from the source tree: leave no compiled modules in it.
sys.dont_write_bytecode = True
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(_here, "..", "e2e"))
sys.path.insert(0, os.path.join(_here, "..", "xhelpers"))

from checks import check, failures  # noqa: E402
from card_reader_keyboard import (KEY_A, KEY_C, KEY_LEFTALT, KEY_LEFTCTRL,  # noqa: E402
                                  KEY_LEFTSHIFT, CardReaderKeyboard, lock_group)
from xsession import XSession  # noqa: E402

SWIPE = "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?"
# The eight boxes top to bottom. The program runs under locales whose date separator is "/".
EXPECTED = ["12345678", "ผู้ขับรถส่วนบุคคลชนิดที่ 1", "1234567890123", "MR. JOHN DOE", "ชาย",
            "15/05/1987", "2512", "ชัยนาท"]
OTHER_SWIPE = "%^SMITH$JANE$MS.^^?;6007640987654321098=270319921130?+2100 2 87654321 10000?"
OTHER_EXPECTED = ["87654321", "ผู้ขับรถทุกประเภทชนิดที่ 1", "0987654321098", "MS. JANE SMITH",
                  "หญิง", "30/11/1992", "2703", "ชัยนาท"]
# 30 February 1987.
IMPOSSIBLE_SWIPE = "%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?"
DATE_ERROR = "Invalid argument to date encode"
# A swipe whose track 1 the reader could not read.
NO_TRACK1 = ";6007640987654321098=270319921130?+2100 2 87654321 10000?"
NOT_READ = "อ่านบัตรไม่ครบ, swipe not read: swipe again"
# The clipboard's text after a swipe: the eight boxes joined by Tab.
ROW = "\t".join(EXPECTED)
OTHER_ROW = "\t".join(OTHER_EXPECTED)
COPIED_NOTE = "คัดลอกแล้ว, Copied: MR. JOHN DOE 12345678"
OTHER_PROGRAMS_TEXT = "another program's text"
THAI_GROUP = 1
TIMEOUT = 30



def ended(process, timeout=TIMEOUT):
    """The process's exit status, once it ends; killed when it has not within timeout."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait()


def wait_for(predicate, timeout=TIMEOUT):
    """predicate's first true value within timeout seconds; None when there was none."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return None


class Wine:
    """Runs Windows programs in one prefix on the session's display."""

    def __init__(self, session, prefix):
        self.session = session
        self.env = dict(session.env)
        self.env.update({"WINEPREFIX": prefix, "WINEDEBUG": "-all",
                         "WINEDLLOVERRIDES": "mscoree,mshtml="})
        # A wineserver left running keeps the display it started with.
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        # Made once, as every Windows test's prefix is (an interrupted one is made anew). The
        # server and its desktop come up with one program alone (two programs that start them
        # side by side have been seen to hang), and stay until stop(): Wine's own programs
        # would otherwise keep the output of a run() and it would wait for them (wine-run.sh).
        subprocess.run([os.path.join(_here, "wine-run.sh"), "--prefix", prefix, "--start-server"],
                       env=dict(self.env, LANG="C.UTF-8", LC_ALL="C.UTF-8"), check=True,
                       timeout=300)

    def start(self, argv, lang):
        env = dict(self.env, LANG=lang, LC_ALL=lang)
        return subprocess.Popen(["wine"] + argv, env=env, start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, argv, lang="C.UTF-8"):
        """The finished program; None when it did not finish in time."""
        env = dict(self.env, LANG=lang, LC_ALL=lang)
        try:
            return subprocess.run(["wine"] + argv, env=env, capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)


class Program:
    """tolvik-reader.exe started in the session, read through windows-probe."""

    def __init__(self, wine, exe, probe, lang, options=()):
        self.wine = wine
        self.probe = probe
        self.process = wine.start([exe] + list(options), lang)

    def controls(self):
        """The window's controls in z-order as (class, text); None while there is no window."""
        result = self.wine.run([self.probe, "controls"])
        if result is None or result.returncode != 0:
            return None
        lines = result.stdout.decode("utf-8").splitlines()
        return [tuple(line.split("\t", 1)) if "\t" in line else (line, "") for line in lines]

    def boxes(self, controls=None):
        """The boxes' texts, of the window now or of controls, one look at it."""
        controls = self.controls() if controls is None else controls
        return [text for kind, text in controls or [] if kind.lower() == "edit"]

    def indicator(self):
        # Label4 is the second static of the window, after the title strip.
        statics = [text for kind, text in (self.controls() or []) if kind.lower() == "static"]
        return statics[1] if len(statics) > 1 else None

    def wait_for(self, predicate, timeout=TIMEOUT):
        return wait_for(predicate, timeout)

    def status_bar(self, controls=None):
        controls = self.controls() if controls is None else controls
        texts = [text for kind, text in controls or [] if kind.lower() == "msctls_statusbar32"]
        return texts[0] if texts else None

    def error_box(self, unowned=False):
        """The text of the error box (of a box owned by no window, with unowned), which is
        dismissed; None while there is none."""
        result = self.wine.run([self.probe, "errorbox"] + (["unowned"] if unowned else []))
        if result is None or result.returncode != 0:
            return None
        return result.stdout.decode("utf-8")

    def close(self):
        self.wine.run([self.probe, "close"])
        ended(self.process)
        return self.process.returncode


def clipboard(session, target):
    """What the X clipboard holds as target; None for nothing."""
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                            env=session.env, capture_output=True, timeout=10)
    return result.stdout.decode("utf-8") if result.returncode == 0 else None


def own_clipboard(session, text):
    """Another X program holding text on the clipboard, until a copy takes it over."""
    owner = subprocess.Popen(["xclip", "-i", "-selection", "clipboard", "-quiet"],
                             env=session.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode("utf-8"))
    owner.stdin.close()
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline and clipboard(session, "UTF8_STRING") != text:
        time.sleep(0.2)
    return owner


def check_copy(program, session):
    import json
    # The note gives way to the window's own text after a few seconds: it is read first.
    check(program.wait_for(lambda: program.status_bar() == COPIED_NOTE) is not None,
          f"the status bar says what was copied: {program.status_bar()!r}")
    row = program.wait_for(lambda: clipboard(session, "UTF8_STRING") == ROW)
    check(row is not None, f"Ctrl+Shift+C copies the licence as one row of the eight boxes: "
                           f"{clipboard(session, 'UTF8_STRING')!r}")
    # Asked first, as X programs that paste ask: Wine serves a registered format (here
    # application/json) to X only once it has listed it among the targets.
    targets = (clipboard(session, "TARGETS") or "").split()
    check({"UTF8_STRING", "text/html", "application/json"} <= set(targets),
          f"the clipboard offers text, HTML and JSON: {targets}")

    def licence():
        text = clipboard(session, "application/json")
        try:
            value = json.loads(text) if text else None
        except ValueError:
            return False
        return (isinstance(value, dict) and value.get("cid") == "1234567890123" and
                value.get("ownername") == "MR. JOHN DOE" and value.get("status") == "ok" and
                set(value.get("checks", {})) == {"age", "cid", "expiry"})

    check(program.wait_for(licence) is not None,
          f"the clipboard holds the licence as JSON with its checks: "
          f"{clipboard(session, 'application/json')!r}")

    def table():
        html = clipboard(session, "text/html") or ""
        return 'sdnum="1033;0;@">1234567890123</td>' in html and html.count("<td") == 8

    check(program.wait_for(table) is not None, f"the clipboard holds the row as a table of text "
                                               f"cells: {clipboard(session, 'text/html')!r}")


def screenshot(session, path):
    subprocess.run(["import", "-window", "root", path], env=session.env, check=True)


def english_run(wine, args, keyboard):
    program = Program(wine, args.exe, args.probe, "C.UTF-8")
    check(program.wait_for(lambda: program.controls() is not None) is not None,
          "the window shows under Wine")
    check(program.indicator() == "KBD: ENGLISH", "the indicator reads KBD: ENGLISH under C.UTF-8")
    owner = own_clipboard(wine.session, OTHER_PROGRAMS_TEXT)
    # Keys are handled in order: once the swipe is shown, the Ctrl+Shift+C before it was too.
    keyboard.chord(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_C)
    keyboard.swipe(SWIPE)
    boxes = program.wait_for(lambda: program.boxes() == EXPECTED and program.boxes())
    check(boxes == EXPECTED, f"the swipe fills the eight boxes: {program.boxes()}")
    check(clipboard(wine.session, "UTF8_STRING") == OTHER_PROGRAMS_TEXT,
          "before any swipe Ctrl+Shift+C leaves another program's clipboard as it was")
    if args.screenshot:
        # The checks inside the boxes are shown with the boxes: give the window its paint.
        time.sleep(0.5)
        screenshot(wine.session, args.screenshot)
    keyboard.chord(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_C)
    check_copy(program, wine.session)
    owner.wait(timeout=TIMEOUT)

    keyboard.swipe(IMPOSSIBLE_SWIPE)
    text = program.wait_for(program.error_box)
    check(text is not None and DATE_ERROR in text,
          f"an impossible birth date shows the error box: {text!r}")
    keyboard.swipe(OTHER_SWIPE)
    boxes = program.wait_for(lambda: program.boxes() == OTHER_EXPECTED and program.boxes())
    check(boxes == OTHER_EXPECTED, f"after the error box the next swipe is read: "
                                   f"{program.boxes()}")
    mishaps(program, keyboard)
    check(program.close() == 0, "the program ends when its window is closed")


def mishaps(program, keyboard):
    """Swipes never lost nor shown as someone else's: at About, at the error box, without
    track 1, and without track 1 at the error box."""
    keyboard.chord(KEY_LEFTALT, KEY_A)
    time.sleep(0.5)
    keyboard.swipe(SWIPE)
    # Nothing to wait for when nothing changes: a while for the keys to have been handled.
    time.sleep(1)
    check(program.boxes() == OTHER_EXPECTED,
          f"a swipe at About leaves the window as it was: {program.boxes()}")
    keyboard.swipe(SWIPE)
    boxes = program.wait_for(lambda: program.boxes() == EXPECTED and program.boxes())
    check(boxes == EXPECTED, f"its Enter closed About; the next swipe is read: {program.boxes()}")

    keyboard.swipe(IMPOSSIBLE_SWIPE)
    keyboard.swipe(OTHER_SWIPE)
    boxes = program.wait_for(lambda: program.boxes() == OTHER_EXPECTED and program.boxes())
    check(boxes == OTHER_EXPECTED,
          f"the card typed while the error box is open is read whole: {program.boxes()}")
    check(program.error_box() is None, "its first key closed the error box")

    keyboard.swipe(NO_TRACK1)
    emptied = [NO_TRACK1] + [""] * 7
    boxes = program.wait_for(lambda: program.boxes() == emptied and program.boxes())
    check(boxes == emptied, f"a swipe without track 1 empties the boxes: {program.boxes()}")
    check(program.wait_for(lambda: program.status_bar() == NOT_READ) is not None,
          f"the status bar says {NOT_READ}: {program.status_bar()!r}")

    # A card shown, then an impossible card and at once one without track 1: its ";" closes
    # the error box, and it is told not read.
    keyboard.swipe(OTHER_SWIPE)
    boxes = program.wait_for(lambda: program.boxes() == OTHER_EXPECTED and program.boxes())
    check(boxes == OTHER_EXPECTED, f"the card before the impossible one is read: "
                                   f"{program.boxes()}")
    keyboard.swipe(IMPOSSIBLE_SWIPE)
    keyboard.swipe(NO_TRACK1)
    boxes = program.wait_for(lambda: program.boxes() == emptied and program.boxes())
    check(boxes == emptied, f"a swipe without track 1 typed while the error box is open empties "
                            f"the boxes: {program.boxes()}")
    check(program.wait_for(lambda: program.status_bar() == NOT_READ) is not None,
          f"after the error box the status bar says {NOT_READ}: {program.status_bar()!r}")
    check(program.error_box() is None, "the swipe's first key closed the error box")


def copy_on_read_run(wine, args, keyboard):
    program = Program(wine, args.exe, args.probe, "C.UTF-8", ["--copy-on-read"])
    check(program.wait_for(lambda: program.controls() is not None) is not None,
          "the window shows with --copy-on-read")
    check(program.wait_for(lambda: program.indicator() == "KBD: ENGLISH") is not None,
          "with --copy-on-read the indicator reads KBD: ENGLISH")
    keyboard.swipe(OTHER_SWIPE)
    # The copy's note shows for a few seconds from the swipe on: it is read in the same look
    # at the window that first finds the boxes filled, not in a later one.
    shown = program.wait_for(lambda: (controls := program.controls()) and
                             program.boxes(controls) == OTHER_EXPECTED and controls)
    check(shown is not None, f"with --copy-on-read the swipe fills the boxes: "
                             f"{program.boxes()}")
    note = program.status_bar(shown) if shown else None
    check(note is not None and note.startswith("คัดลอกแล้ว"),
          f"with --copy-on-read the status bar says it copied: {note!r}")
    check(program.wait_for(lambda: clipboard(wine.session, "UTF8_STRING") == OTHER_ROW)
          is not None, f"with --copy-on-read the swipe is on the clipboard without a key: "
                       f"{clipboard(wine.session, 'UTF8_STRING')!r}")
    check(program.close() == 0, "the program with --copy-on-read ends when its window is closed")


def thai_run(wine, args, keyboard, any_layout):
    options = ["--any-layout"] if any_layout else []
    what = " with --any-layout" if any_layout else ""
    program = Program(wine, args.exe, args.probe, "th_TH.UTF-8", options)
    check(program.wait_for(lambda: program.controls() is not None) is not None,
          f"the window shows under th_TH.UTF-8{what}")
    check(program.wait_for(lambda: program.indicator() == "KBD: THAI") is not None,
          f"under th_TH.UTF-8{what} the indicator reads KBD: THAI: {program.indicator()!r}")
    lock_group(wine.session.env["DISPLAY"], THAI_GROUP)
    try:
        keyboard.swipe(SWIPE)
        if any_layout:
            boxes = program.wait_for(lambda: program.boxes() == EXPECTED and program.boxes())
            check(boxes == EXPECTED, f"with the Thai group locked, --any-layout reads the swipe "
                                     f"by its key codes: {program.boxes()}")
        else:
            # Nothing to wait for when nothing happens: give the program a second for the keys.
            time.sleep(1.0)
            check(program.boxes() == [""] * 8,
                  f"with the Thai group locked a swipe changes nothing: {program.boxes()}")
    finally:
        lock_group(wine.session.env["DISPLAY"], 0)
    check(program.close() == 0, f"the program{what} ends when its window is closed")


READER_CONNECTED = "เชื่อมต่อเครื่องอ่านบัตรแล้ว, Card reader 845E:0002 connected"
READER_ABSENT = "ยังไม่ได้เชื่อมต่อเครื่องอ่านบัตร, Card reader 1234:5678 not connected"
# Notepad lies below the program's window, which is centred on the screen; a click into a
# window hands it the keys (there is no window manager).
NOTEPAD_PLACE = ("0", "850", "700", "170")
NOTEPAD_POINT = (350, 940)
FIRST_BOX_POINT = (640, 285)
AFTER_THE_END = "after"


def notepad_text(wine, probe):
    result = wine.run([probe, "notepad"])
    if result is None or result.returncode != 0:
        return None
    return result.stdout.decode("utf-8").rstrip("\n")


def foreground(wine, probe):
    result = wine.run([probe, "foreground"])
    return result.stdout.decode("utf-8").strip() if result and result.returncode == 0 else None


def notepad_in_front(program, wine, args, keyboard):
    """Notepad, started once and placed below the window, clicked into: it has the keys."""
    if notepad_text(wine, args.probe) is None:
        wine.start(["notepad"], "C.UTF-8")
        program.wait_for(lambda: notepad_text(wine, args.probe) is not None)
        wine.run([args.probe, "move", "Notepad", *NOTEPAD_PLACE])
    keyboard.click(*NOTEPAD_POINT)
    return program.wait_for(lambda: foreground(wine, args.probe) == "Notepad") is not None


def reader_run(wine, args, keyboard):
    program = Program(wine, args.exe, args.probe, "C.UTF-8",
                      ["--reader", "845E:0002", "--copy-on-read"])
    check(program.wait_for(lambda: program.status_bar() == READER_CONNECTED) is not None,
          f"with --reader 845E:0002 the status bar says the reader is connected: "
          f"{program.status_bar()!r}")
    check(notepad_in_front(program, wine, args, keyboard), "Notepad is in front")
    keyboard.swipe(SWIPE)
    boxes = program.wait_for(lambda: program.boxes() == EXPECTED and program.boxes())
    check(boxes == EXPECTED, f"with Notepad in front, --reader 845E:0002 reads the swipe: "
                             f"{program.boxes()}")
    check(program.wait_for(lambda: clipboard(wine.session, "UTF8_STRING") == ROW) is not None,
          f"and with --copy-on-read it is on the clipboard: "
          f"{clipboard(wine.session, 'UTF8_STRING')!r}")
    check(foreground(wine, args.probe) == "Notepad",
          f"Notepad keeps the keyboard: {foreground(wine, args.probe)!r}")

    keyboard.click(*FIRST_BOX_POINT)
    check(program.wait_for(lambda: foreground(wine, args.probe) == "TForm2") is not None,
          "a click puts the window in front")
    keyboard.swipe(OTHER_SWIPE)
    # Read twice (the window's typing and the reader's keys), each character would come
    # twice and the swipe decode to nothing of this.
    boxes = program.wait_for(lambda: program.boxes() == OTHER_EXPECTED and program.boxes())
    check(boxes == OTHER_EXPECTED, f"with the window in front the swipe is read once: "
                                   f"{program.boxes()}")
    check(program.error_box() is None, "and no error box")
    check(program.close() == 0, "the program with --reader ends when its window is closed")
    # Keys typed into Notepad after the program has ended come after the swipe's, so Notepad
    # shows them once it has taken every key of the swipe.
    check(notepad_in_front(program, wine, args, keyboard), "Notepad is in front after the end")
    keyboard.type(AFTER_THE_END)
    text = program.wait_for(lambda: (notepad_text(wine, args.probe) or "").endswith(AFTER_THE_END)
                            and notepad_text(wine, args.probe))
    check(text == AFTER_THE_END, f"with --reader 845E:0002 Notepad gets none of the swipe, and "
                                 f"keys again once the program has ended: {text!r}")


def absent_reader_run(wine, args, keyboard):
    program = Program(wine, args.exe, args.probe, "C.UTF-8", ["--reader", "1234:5678"])
    check(program.wait_for(lambda: program.status_bar() == READER_ABSENT) is not None,
          f"with --reader 1234:5678 the status bar says the reader is not connected: "
          f"{program.status_bar()!r}")
    check(notepad_in_front(program, wine, args, keyboard), "Notepad is in front again")
    before = notepad_text(wine, args.probe) or ""
    keyboard.swipe(SWIPE)
    check(program.wait_for(lambda: notepad_text(wine, args.probe) == before + SWIPE + "\\n")
          is not None, f"Notepad receives the whole swipe: {notepad_text(wine, args.probe)!r}")
    # Nothing to wait for when nothing happens: give the program a second for the keys.
    time.sleep(1.0)
    check(program.boxes() == [""] * 8,
          f"a swipe from a keyboard that is not the reader is not read: {program.boxes()}")
    check(program.close() == 0, "the program with an absent reader ends when closed")


READER_HELD = "845E:0002 is read by another tolvik-reader window"


def windows_path(path):
    """A path of this machine as Wine's programs name it (Wine's Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def kept_out_of_notepad(program, wine, args, keyboard, swipe, expected, what):
    """A swipe typed into Notepad is read and Notepad gets none of it."""
    before = notepad_text(wine, args.probe)
    keyboard.swipe(swipe)
    boxes = program.wait_for(lambda: program.boxes() == expected and program.boxes())
    check(boxes == expected, f"{what}: the first program reads the swipe: {program.boxes()}")
    # The window shows a swipe once Notepad has asked about its Enter: a moment for the keys.
    time.sleep(0.5)
    after = notepad_text(wine, args.probe)
    check(after == before, f"{what}: Notepad gets none of it: {before!r} became {after!r}")
    check(program.status_bar() == READER_CONNECTED,
          f"{what}: nothing of it reached Notepad, nothing is said: {program.status_bar()!r}")


def two_programs_run(wine, args, keyboard):
    program = Program(wine, args.exe, args.probe, "C.UTF-8", ["--reader", "845E:0002"])
    check(program.wait_for(lambda: program.status_bar() == READER_CONNECTED) is not None,
          f"the first --reader 845E:0002 is connected: {program.status_bar()!r}")
    second = Program(wine, args.exe, args.probe, "C.UTF-8", ["--reader", "845e:0002"])
    text = program.wait_for(lambda: second.error_box(unowned=True))
    lines = text.splitlines() if text else []
    check(len(lines) > 1 and lines[1].startswith(READER_HELD + "\\n\\nUsage: tolvik-reader"),
          f"a second --reader 845e:0002 says so above the usage: {lines[1:2]}")
    status = ended(second.process)
    check(status == 2, f"and ends with status 2 (it ended with {status})")
    check(notepad_in_front(program, wine, args, keyboard), "Notepad is in front of two programs")
    kept_out_of_notepad(program, wine, args, keyboard, OTHER_SWIPE, OTHER_EXPECTED,
                        "after the second program's end")

    # Another holder of the hook, with a place of its own, comes and goes.
    dll = windows_path(os.path.join(os.path.dirname(args.exe), "tolvik-reader-hook.dll"))
    holder = subprocess.Popen(["wine", args.probe, "hook", dll],
                              env=dict(wine.env, LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    holding = holder.stdout.readline().decode("utf-8").strip()
    check(holding == "holding", f"another program holds the keyboard hook too: {holding!r}")
    kept_out_of_notepad(program, wine, args, keyboard, SWIPE, EXPECTED,
                        "while another program holds the hook")
    wine.run([args.probe, "unhook"])
    status = ended(holder)
    check(status == 0, f"the other holder lets the hook go and ends (status {status})")
    kept_out_of_notepad(program, wine, args, keyboard, OTHER_SWIPE, OTHER_EXPECTED,
                        "after another holder of the hook ended")
    check(program.close() == 0, "the first program ends when its window is closed")


LEAKED_NOTE = ("บางส่วนของการรูดบัตรไปถึงโปรแกรมอื่น, part of this swipe reached the program in "
               "front")


def busy_window_run(wine, args, keyboard):
    program = Program(wine, args.exe, args.probe, "C.UTF-8", ["--reader", "845E:0002"])
    check(program.wait_for(lambda: program.status_bar() == READER_CONNECTED) is not None,
          f"--reader 845E:0002 is connected again: {program.status_bar()!r}")
    check(notepad_in_front(program, wine, args, keyboard), "Notepad is in front of a busy window")
    before = notepad_text(wine, args.probe) or ""
    # The window cannot answer the hook's questions: each key of the swipe's beginning goes
    # through to Notepad; the rest comes once it answers again.
    part, rest = OTHER_SWIPE[:8], OTHER_SWIPE[8:]
    wine.run([args.probe, "suspend", "TForm2"])
    keyboard.type(part)
    got = wait_for(lambda: notepad_text(wine, args.probe) == before + part, timeout=120)
    check(got is not None, f"with the window too busy to answer, Notepad gets the swipe's "
                           f"beginning: {notepad_text(wine, args.probe)!r}")
    wine.run([args.probe, "resume", "TForm2"])
    keyboard.swipe(rest)
    boxes = program.wait_for(lambda: program.boxes() == OTHER_EXPECTED and program.boxes())
    check(boxes == OTHER_EXPECTED, f"the window reads the swipe, which Raw Input gave it whole: "
                                   f"{program.boxes()}")
    check(program.wait_for(lambda: program.status_bar() == LEAKED_NOTE) is not None,
          f"and says that part of it reached the program in front: {program.status_bar()!r}")
    time.sleep(0.5)
    check(notepad_text(wine, args.probe) == before + part,
          f"Notepad gets no more of it: {notepad_text(wine, args.probe)!r}")
    check(program.close() == 0, "the busy program ends when its window is closed")


TYPE_TEMPLATE = "{NAME}{TAB}{ID}{TAB}{BIRTH}{TAB}{PROVINCE}{ENTER}"
TYPED = ["MR. JOHN DOE", "1234567890123", "15/05/1987", "ชัยนาท"]
BUDDHIST_TEMPLATE = "{NAME}{TAB}{ID}{TAB}{BIRTH:DD/MM/BBBB}{TAB}{PROVINCE}{ENTER}"
BUDDHIST_TYPED = ["MR. JOHN DOE", "1234567890123", "15/05/2530", "ชัยนาท"]
TYPED_NOTE = "พิมพ์แล้ว, typed into Typing form"
STOPPED_NOTE = "หยุดพิมพ์, typing stopped: the focus moved"
FORM_CLASS = "TolvikTypingForm"
# The form at the screen's top left, clicked into its first box; the program's window moved
# out of its way (it never takes the focus, so it can lie anywhere).
FORM_PLACE = ("0", "0")
FORM_POINT = (200, 60)
FORM_SHOT = "440x330+0+0"
MAIN_WINDOW_AWAY = ("480", "340")


class TypingForm:
    """typing-form.exe started in the session, read through windows-probe."""

    def __init__(self, wine, args):
        self.wine = wine
        self.probe = args.probe
        self.process = wine.start([args.typing_form, *FORM_PLACE], "C.UTF-8")

    def controls(self):
        result = self.wine.run([self.probe, "controls", FORM_CLASS])
        if result is None or result.returncode != 0:
            return None
        lines = result.stdout.decode("utf-8").splitlines()
        return [tuple(line.split("\t", 1)) if "\t" in line else (line, "") for line in lines]

    def boxes(self):
        return [text for kind, text in self.controls() or [] if kind.lower() == "edit"]

    def label(self, prefix):
        """The number a label of the form gives after prefix; None when there is none."""
        for kind, text in self.controls() or []:
            if kind.lower() == "static" and text.startswith(prefix):
                value = text[len(prefix):].split()[0] if text[len(prefix):].split() else ""
                return int(value) if value.isdigit() else None
        return None

    def submitted(self):
        return self.label("submitted ")

    def elapsed_ms(self):
        return self.label("enter to submitted ")

    def close(self):
        self.wine.run([self.probe, "close", FORM_CLASS])
        ended(self.process)


def typing_program(wine, args, keyboard, options):
    """A fresh form in front and tolvik-reader.exe --reader 845E:0002 with options beside it."""
    form = TypingForm(wine, args)
    check(wait_for(lambda: form.controls() is not None) is not None, "the typing form shows")
    program = Program(wine, args.exe, args.probe, "C.UTF-8", ["--reader", "845E:0002", *options])
    check(program.wait_for(lambda: program.status_bar() == READER_CONNECTED) is not None,
          f"--reader 845E:0002 with {options} is connected: {program.status_bar()!r}")
    wine.run([args.probe, "move", "TForm2", *MAIN_WINDOW_AWAY])
    keyboard.click(*FORM_POINT)
    check(wait_for(lambda: foreground(wine, args.probe) == FORM_CLASS) is not None,
          f"the typing form is in front: {foreground(wine, args.probe)!r}")
    return form, program


def typing_run(wine, args, keyboard):
    form, program = typing_program(wine, args, keyboard, ["--type", TYPE_TEMPLATE])
    keyboard.swipe(SWIPE)
    check(wait_for(lambda: form.submitted() == 1) is not None,
          f"the typed Enter submits the form: {form.submitted()!r}")
    check(form.boxes() == TYPED, f"the form's boxes hold the licence's items, and nothing of "
                                 f"the swipe: {form.boxes()}")
    check(program.boxes() == EXPECTED, f"and the window shows the licence: {program.boxes()}")
    check(program.wait_for(lambda: program.status_bar() == TYPED_NOTE) is not None,
          f"the status bar says it typed into the form: {program.status_bar()!r}")
    check(foreground(wine, args.probe) == FORM_CLASS, "the form keeps the keyboard")
    elapsed = form.elapsed_ms()
    check(elapsed is not None, "the form timed the typing")
    print(f"--type {TYPE_TEMPLATE} at the default delay: {elapsed} ms from the reader's Enter "
          f"to the typed Enter", flush=True)
    if args.typing_screenshot:
        time.sleep(0.5)
        subprocess.run(["import", "-window", "root", "-crop", FORM_SHOT, "+repage",
                        args.typing_screenshot], env=wine.session.env, check=True)
    # The next card is typed where the focus is, the last box, after what it holds (the
    # other boxes' texts are the form's matter: a dialog selects a box's text as Tab enters it).
    keyboard.swipe(OTHER_SWIPE)
    check(wait_for(lambda: form.submitted() == 2) is not None,
          f"the next swipe is typed too: {form.submitted()!r}")
    boxes = form.boxes()
    check(len(boxes) == 4 and boxes[3] == TYPED[3] + "MS. JANE SMITH",
          f"after what the focused box held: {boxes}")
    check(program.close() == 0, "the typing program ends when its window is closed")
    form.close()

    form, program = typing_program(wine, args, keyboard, ["--type", BUDDHIST_TEMPLATE])
    keyboard.swipe(SWIPE)
    check(wait_for(lambda: form.submitted() == 1) is not None, "the Buddhist Era's form is sent")
    check(form.boxes() == BUDDHIST_TYPED,
          f"{{BIRTH:DD/MM/BBBB}} types the Buddhist Era's year: {form.boxes()}")
    check(program.close() == 0, "the program typing the Buddhist Era's year ends")
    form.close()


def typing_stopped_run(wine, args, keyboard):
    """The focus moves to Notepad while the form is typed into, slowly."""
    form, program = typing_program(wine, args, keyboard,
                                   ["--type", TYPE_TEMPLATE, "--type-delay", "250"])
    before = notepad_text(wine, args.probe)
    check(before is not None, "Notepad is there to take the focus")
    keyboard.swipe(SWIPE)
    check(wait_for(lambda: len((form.boxes() or [""])[0]) >= 3) is not None,
          f"the typing has begun: {form.boxes()}")
    keyboard.click(*NOTEPAD_POINT)
    check(program.wait_for(lambda: program.status_bar() == STOPPED_NOTE) is not None,
          f"a click into Notepad stops the typing, and the status bar says so: "
          f"{program.status_bar()!r}")
    boxes = form.boxes()
    check(len(boxes) == 4 and TYPED[0].startswith(boxes[0]) and 3 <= len(boxes[0]) < len(TYPED[0])
          and boxes[1:] == ["", "", ""], f"the form keeps what was typed before: {boxes}")
    time.sleep(1.0)
    check(notepad_text(wine, args.probe) == before,
          f"Notepad gets none of it: {before!r} became {notepad_text(wine, args.probe)!r}")
    check(form.boxes() == boxes and form.submitted() == 0, "and the form no more")
    check(program.close() == 0, "the program whose typing stopped ends")
    form.close()


def wrong_option_run(wine, args):
    """A wrong option: the usage box with the error first, then status 2 (the window never
    opens: its message loop would end with 0)."""
    for options, error in ((["--bogus"], "Unknown option 'bogus'."),
                           (["--any-layout=1"], "Unexpected value after '--any-layout'."),
                           (["--reader", "845E"],
                            "--reader needs the card reader's USB id as VVVV:PPPP, four "
                            "hexadecimal digits each (--list-readers shows them), not '845E'.")):
        option = " ".join(options)
        program = Program(wine, args.exe, args.probe, "C.UTF-8", options)
        text = program.wait_for(program.error_box)
        lines = text.splitlines() if text else []
        usage = error + "\\n\\nUsage: tolvik-reader [options]"
        check(len(lines) > 1 and lines[1].startswith(usage),
              f"{option} shows its error above the usage: {lines[1:2]}")
        status = ended(program.process)
        check(status == 2, f"{option} ends the program with status 2 (it ended with {status})")


def list_readers_run(wine, args):
    program = Program(wine, args.exe, args.probe, "C.UTF-8", ["--list-readers"])
    text = program.wait_for(program.error_box)
    check(text is not None and "845E:0002  \\\\?\\HID#VID_845E&PID_0002" in text,
          f"--list-readers shows Wine's keyboard with its id and path: {text!r}")
    check(program.process.wait(timeout=TIMEOUT) == 0, "--list-readers ends with status 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("probe")
    parser.add_argument("prefix")
    parser.add_argument("--typing-form")
    parser.add_argument("--screenshot")
    parser.add_argument("--typing-screenshot")
    args = parser.parse_args()

    with XSession(layouts="us,th", accessibility=False, wm_state=True) as session:
        wine = Wine(session, args.prefix)
        keyboard = CardReaderKeyboard(session.env["DISPLAY"])
        try:
            # No window manager gives a Wine window the X keyboard focus: X keeps PointerRoot,
            # which hands the keys to the window under the pointer. The program's window is
            # centred on the screen, so the pointer is put where a desk's would rest on it.
            keyboard.move_pointer(640, 512)
            english_run(wine, args, keyboard)
            copy_on_read_run(wine, args, keyboard)
            thai_run(wine, args, keyboard, any_layout=False)
            thai_run(wine, args, keyboard, any_layout=True)
            reader_run(wine, args, keyboard)
            absent_reader_run(wine, args, keyboard)
            two_programs_run(wine, args, keyboard)
            busy_window_run(wine, args, keyboard)
            if args.typing_form:
                typing_run(wine, args, keyboard)
                typing_stopped_run(wine, args, keyboard)
            wrong_option_run(wine, args)
            list_readers_run(wine, args)
        finally:
            keyboard.close()
            wine.stop()

    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        return 1
    print("all checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
