"""Drives the real linkwell binary in a pseudo-terminal and reads its screen.

The program runs under pexpect with TERM set to a terminal that pyte can
follow; every byte it writes is fed to a pyte screen, so tests look at rows,
characters and colours as a user would. Keys are sent as the terminal sends
them (sequences taken from the terminal description).
"""
import curses
import os
import shutil
import signal
import tempfile
import time

import pexpect
import pyte

TERM = "screen-256color"
BINARY = os.environ.get("LINKWELL_BIN", os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "linkwell"))

curses.setupterm(TERM, 1)


# The terminal description's names of the keys that move.
MOVING_KEYS = {"PgUp": "kpp", "PgDn": "knp", "Up": "kcuu1", "Down": "kcud1", "Home": "khome", "End": "kend"}


def key(name):
    """The bytes the terminal sends for a key: 'F1'..'F10', 'Enter', 'Esc', 'Backspace', 'Alt-F1',
    and the moving keys 'PgUp', 'PgDn', 'Up', 'Down', 'Home', 'End'."""
    fixed = {"Enter": b"\r", "Esc": b"\x1b", "Space": b" ", "Backspace": b"\x7f", "Alt-F1": b"\x1b[1;3P"}
    if name in fixed:
        return fixed[name]
    if name in MOVING_KEYS:
        return curses.tigetstr(MOVING_KEYS[name])
    if name.startswith("F"):
        sequence = curses.tigetstr("kf" + name[1:])
        if sequence:
            return sequence
    raise KeyError(name)


class Linkwell:
    """One running copy of the program in its own working directory."""

    def __init__(self, args=(), rows=25, columns=80, files=None, env=None, cwd=None, utf8=True,
                 launcher=(), binary=BINARY):
        """launcher: a command line that starts the program, which is given
        the program and its arguments after it (for example a shell that
        mounts a file system first). binary: another copy of the program."""
        self.workdir = cwd or tempfile.mkdtemp(prefix="lw-e2e-")
        self._own_workdir = cwd is None
        for name, content in (files or {}).items():
            self.write_file(name, content)
        environment = dict(os.environ)
        environment.update({"TERM": TERM, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                            "PATH": os.environ.get("PATH", "/usr/bin:/bin")})
        environment.update(env or {})
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.stream.use_utf8 = utf8  # a terminal that is not UTF-8 follows its character-set switches
        self.output = bytearray()  # every byte the program wrote, for what pyte does not keep
        command = list(launcher) + [os.path.abspath(binary)] + list(args)
        self.child = pexpect.spawn(command[0], command[1:], cwd=self.workdir,
                                   env=environment, dimensions=(rows, columns))

    def write_file(self, name, content):
        path = os.path.join(self.workdir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode("latin-1"))

    # --- reading the screen -------------------------------------------------
    def pump(self, timeout=0.05):
        """Feeds whatever the program wrote to the screen model."""
        while True:
            try:
                data = self.child.read_nonblocking(65536, timeout=timeout)
            except (pexpect.TIMEOUT, pexpect.EOF):
                return
            self.output += data
            self.stream.feed(data)
            timeout = 0.02

    def row(self, number):
        return "".join(self.screen.buffer[number][c].data for c in range(self.screen.columns))

    def text(self):
        return "\n".join(self.row(r) for r in range(self.screen.lines))

    def cell(self, row, column):
        return self.screen.buffer[row][column]

    def wait_for(self, predicate, timeout=10, what="the expected screen"):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            if predicate():
                return
            if not self.child.isalive():
                self.pump()
                if predicate():
                    return
                break
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.text()))

    def wait_for_text(self, text, timeout=10):
        self.wait_for(lambda: text in self.text(), timeout, repr(text))

    def wait_for_row(self, number, text, timeout=10):
        self.wait_for(lambda: text in self.row(number), timeout, "%r on row %d" % (text, number))

    # --- typing -------------------------------------------------------------
    def press(self, *names):
        for name in names:
            self.child.send(key(name))
            # An Esc alone waits up to 0.3 s for a digit that would make a
            # function key of it; a key sent sooner would join it.
            self.pump(0.4 if name == "Esc" else 0.05)

    def type(self, text):
        self.child.send(text.encode("latin-1"))
        self.pump(0.05)

    def go_online(self, entry, prompt="Pick a service", timeout=30):
        """Chooses a menu entry and waits for the online key bar."""
        self.wait_for_text(prompt)
        self.type(entry)
        self.press("Enter")
        self.wait_for_row(24, "HangUp", timeout=timeout)

    def resize(self, rows, columns):
        self.child.setwinsize(rows, columns)
        self.screen.resize(rows, columns)
        self.child.kill(signal.SIGWINCH)

    def split_at_screen_end(self):
        """What the program wrote on its own (alternate) screen and what it
        wrote on the terminal's normal screen after giving it back; pyte keeps
        a single screen, so this looks at the bytes."""
        during, _, after = bytes(self.output).rpartition(curses.tigetstr("rmcup"))
        return during, after

    # --- ending -------------------------------------------------------------
    def hang_up_and_leave(self):
        """F10 in the session and F10 at the Restart question: the exit status."""
        self.press("F10")
        self.wait_for_text("Restart Linkwell", timeout=30)
        self.press("F10")
        return self.wait_exit()

    def wait_exit(self, timeout=10):
        deadline = time.monotonic() + timeout
        while self.child.isalive() and time.monotonic() < deadline:
            self.pump(0.1)
        self.pump()
        if self.child.isalive():
            raise AssertionError("program did not end; screen:\n" + self.text())
        self.child.close()
        return self.child.exitstatus

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)
        if self._own_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
