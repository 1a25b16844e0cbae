"""The terminal the program is given: what it refuses, its size, its keys,
its character set, and how it is handed back."""
import curses
import os
import signal
import tempfile
import termios
import time
import unittest

import pexpect

from harness import BINARY, TERM, Linkwell

MENU = "SAY Pick a service\r\nGOTO ?3\r\n"
NOT_DRIVABLE = "linkwell: this terminal cannot be driven (is TERM set?)"


def run_in_shell(command, extra_env=None):
    """Runs `command` (with $0 the program) through sh in a pseudo-terminal;
    answers the exit status and everything written to the terminal."""
    environment = dict(os.environ, TERM=TERM, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    environment.update(extra_env or {})
    child = pexpect.spawn("/bin/sh", ["-c", command, os.path.abspath(BINARY)],
                          env=environment, dimensions=(25, 80), timeout=10)
    try:
        child.expect(pexpect.EOF)
        output = child.before
    finally:
        if child.isalive():
            child.terminate(force=True)
    child.close()
    return child.exitstatus, output


class NotATerminal(unittest.TestCase):
    def test_standard_input_or_output_elsewhere_is_refused_before_the_screen_starts(self):
        with tempfile.TemporaryDirectory() as directory:
            target = os.path.join(directory, "out.txt")
            cases = [
                ("input from /dev/null", 'exec "$0" < /dev/null', "standard input is not a terminal"),
                ("input from a pipe", 'echo CIS | "$0"', "standard input is not a terminal"),
                ("output to a file", 'exec "$0" > "%s"' % target, "standard output is not a terminal"),
            ]
            for name, command, message in cases:
                with self.subTest(name):
                    status, output = run_in_shell(command)
                    self.assertEqual(status, 1)
                    self.assertIn(("linkwell: " + message).encode(), output)
                    self.assertNotIn(b"\x1b[", output, "the screen was never started")
            with open(target, "rb") as f:
                self.assertEqual(f.read(), b"")

    def test_terminal_without_cursor_addressing_is_refused(self):
        for term in ("dumb", "no-such-terminal-type"):
            with self.subTest(term):
                status, output = run_in_shell('exec "$0"', {"TERM": term})
                self.assertEqual(status, 1)
                self.assertIn(NOT_DRIVABLE.encode(), output)


class WindowSize(unittest.TestCase):
    def test_real_size_wins_over_lines_and_columns_in_the_environment(self):
        with Linkwell(rows=20, columns=60, env={"LINES": "20", "COLUMNS": "60"},
                      files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_text("80x25")
            lw.resize(25, 80)
            lw.wait_for_row(24, "Help")
            self.assertIn("Pick a service", lw.text())
            lw.resize(24, 80)
            lw.wait_for_text("this one is 80x24")
            lw.resize(25, 80)
            lw.wait_for_row(24, "Help")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_too_small_message_keeps_words_whole_and_keys_wait_for_room(self):
        with Linkwell(rows=12, columns=30, files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_text("Please")
            lw.wait_for_text("enlarge")
            words = lw.text().split()
            for word in ("Linkwell", "needs", "terminal", "least", "80x25;", "30x12.", "Please", "enlarge"):
                self.assertIn(word, words)
            # F1 would open the help at the menu; unseen, it must not act
            # (Esc and F10 leave the program from here).
            lw.press("F1", "F5")
            lw.type("x")
            lw.pump(0.3)
            self.assertTrue(lw.child.isalive())
            lw.resize(25, 80)
            lw.wait_for_row(24, "Help")
            lw.pump(0.3)
            self.assertIn("Pick a service", lw.text())
            self.assertNotIn("X", lw.row(1) + lw.row(2), "the typed x did not reach the field")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


class AltChords(unittest.TestCase):
    def test_esc_glued_to_a_key_is_never_the_esc_key(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            lw.type("a")
            # Alt-Backspace (DEL and ^H), Alt-Enter, Alt with punctuation, with
            # a non-ASCII character, with an arrow, with Esc, with F5.
            for chord in ("\x1b\x7f", "\x1b\x08", "\x1b\r", "\x1b.", "\x1b/", "\x1b\xc3\xa9",
                          "\x1b\x1b[A", "\x1b\x1b", "\x1b\x1b[15~"):
                lw.child.send(chord.encode("latin-1"))
                lw.pump(0.1)
                self.assertTrue(lw.child.isalive(), repr(chord))
                self.assertNotIn("Choose/Create", lw.text(), repr(chord))
            # Modified and unfinished sequences are dropped whole and never
            # take the key typed after them.
            for sequence in ("\x1bO5P", "\x1b[1;2;3"):
                lw.type(sequence)
                lw.pump(0.2)
                lw.type("b")
            lw.press("Enter")
            lw.wait_for_text("not found in control file")
            self.assertIn("Label ABB", lw.text())
            lw.press("Esc")
            lw.wait_for_text("Pick a service")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_a_key_that_interrupts_a_sequence_still_acts(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            lw.child.send(b"\x1b[1;2;3" + curses.tigetstr("kf1"))
            lw.wait_for_text("Using Linkwell")
            lw.press("Esc")
            lw.wait_for_text("Pick a service")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


class CharacterSet(unittest.TestCase):
    def test_lines_use_the_terminals_line_drawing_set_outside_utf8(self):
        for term in (TERM, "vt100"):
            with self.subTest(term), Linkwell(env={"LANG": "C", "LC_ALL": "C", "TERM": term},
                                              files={"LINKWELL.SYS": MENU}, utf8=False) as lw:
                lw.wait_for_text("Pick a service")
                lw.press("F1")  # the help page ends with a line across the screen
                lw.wait_for_text("Using Linkwell")
                self.assertEqual(lw.row(23), "\u2500" * 80)
                self.assertFalse(any(byte >= 0x80 for byte in lw.output),
                                 "only 7-bit bytes reach a terminal that is not UTF-8")
                lw.press("Esc")
                lw.wait_for_text("Pick a service")
                lw.press("Esc")
                self.assertEqual(lw.wait_exit(), 0)

    def test_utf8_locale_gets_unicode_lines(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_text("Pick a service")
            lw.press("F1")
            lw.wait_for_text("Using Linkwell")
            self.assertEqual(lw.row(23), "\u2500" * 80)
            self.assertIn("\u2500".encode("utf-8"), bytes(lw.output))
            lw.press("Esc")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


class HandingBack(unittest.TestCase):
    def test_leaving_line_is_printed_on_the_normal_screen(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)
            during, after = lw.split_at_screen_end()
            self.assertTrue(during, "the program's screen was given back")
            self.assertIn(b"Leaving Linkwell\r\n", after)

    def test_signals_that_end_the_program_give_the_terminal_back(self):
        for sig in (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM):
            with self.subTest(sig.name), Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
                lw.wait_for_row(24, "Help")
                self.assertEqual(termios.tcgetattr(lw.child.child_fd)[3] & termios.ICANON, 0)
                lw.child.kill(sig)
                deadline = time.monotonic() + 10
                while lw.child.isalive() and time.monotonic() < deadline:
                    lw.pump(0.1)
                mode = termios.tcgetattr(lw.child.child_fd)[3]
                lw.child.close()
                self.assertEqual(lw.child.signalstatus, sig)
                self.assertNotEqual(mode & termios.ICANON, 0)
                self.assertNotEqual(mode & termios.ECHO, 0)


if __name__ == "__main__":
    unittest.main()
