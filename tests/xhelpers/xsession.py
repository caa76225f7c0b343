"""A private X session for driving the desktop program from outside: an Xvfb display with
the keyboard layouts "us,th", a D-Bus session bus, and the AT-SPI accessibility bus."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile


class SessionError(RuntimeError):
    pass


def _read_line_from(command, env, what):
    """Starts command, which writes one line to the descriptor given by {fd} in its
    arguments once it is ready; returns the process and that line."""
    read_end, write_end = os.pipe()
    try:
        process = subprocess.Popen(
            [part.format(fd=write_end) for part in command],
            env=env,
            pass_fds=(write_end,),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
    finally:
        os.close(write_end)
    with os.fdopen(read_end) as ready:
        line = ready.readline().strip()
    if not line:
        process.kill()
        process.wait()
        raise SessionError(f"{what} did not start")
    return process, line


def _stop(process):
    """Ends a process started here and everything in its process group."""
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


class XSession:
    """Use as a context manager; env is the environment for programs in the session.
    accessibility: also start the AT-SPI bus and have Qt programs use it.
    wm_state: also keep the windows' WM_STATE as a window manager would (wm_state.py beside
    this file), for Wine, which otherwise waits 2 s at every hide of a window."""

    def __init__(self, layouts="us,th", accessibility=True, wm_state=False):
        self.layouts = layouts
        self.accessibility = accessibility
        self.wm_state = wm_state
        self.env = None
        self._xvfb = None
        self._keeper = None
        self._bus = None
        self._runtime_dir = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        self._runtime_dir = tempfile.mkdtemp(prefix="tolvik-xsession-")
        os.chmod(self._runtime_dir, 0o700)
        env = {
            key: value
            for key, value in os.environ.items()
            if key not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")
        }
        env["XDG_RUNTIME_DIR"] = self._runtime_dir

        # -noreset: otherwise the server resets its keymap when its last client leaves.
        self._xvfb, display = _read_line_from(
            ["Xvfb", "-displayfd", "{fd}", "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            env, "Xvfb")
        env["DISPLAY"] = ":" + display
        subprocess.run(["setxkbmap", "-layout", self.layouts], env=env, check=True)
        if self.wm_state:
            # Ready once it watches the server, before any program maps a window.
            self._keeper, _ = _read_line_from(
                [sys.executable, os.path.join(os.path.dirname(__file__), "wm_state.py"), "{fd}"],
                env, "wm_state.py")

        # Every desktop session has its bus; without one, each program's first use of D-Bus
        # would start a bus of its own (dbus-launch --autolaunch).
        self._bus, address = _read_line_from(
            ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"],
            env, "dbus-daemon")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        if self.accessibility:
            # Asking for the accessibility bus starts its launcher (D-Bus activation).
            subprocess.run(
                ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=env, check=True, timeout=30, stdout=subprocess.DEVNULL)
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        self.env = env

    def __exit__(self, *exc):
        # Ended early, it has left every hide of a window 2 s slower: say so.
        keeper_ended = self._keeper is not None and self._keeper.poll() is not None
        _stop(self._bus)
        _stop(self._keeper)
        _stop(self._xvfb)
        if self._runtime_dir:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)
        if keeper_ended:
            raise SessionError("wm_state.py ended before the session")
        return False

    def start(self, argv, **kwargs):
        """Starts a program in the session, in a process group of its own."""
        return subprocess.Popen(argv, env=self.env, start_new_session=True, **kwargs)

    @staticmethod
    def stop(process):
        _stop(process)
