"""What the logfile keeps of received text: the real program on a direct
line (a socat pty pair), the ANSI emulation, logging on from the start."""
import os
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nMODEM DIRECT\r\nEMUL ANSI\r\n"
           "LOGGIN ON\r\nEND\r\n")

# (received, logged): escape sequences are carried out and not logged, a tab
# is logged as the spaces it moves over from the screen's column, backspace
# moves the cursor but is never logged, NUL and DEL are dropped before the
# emulation and other controls by it, sequences the emulation does not act on
# (private modes, a window title, xterm's character set choice, a device
# control string) are dropped whole, and bit 7 is cleared (GRAPH is off).
CASES = [
    (b"\x1b[1;33;44mHello\x1b[0m world\r\n", b"Hello world\r\n"),
    (b"a\tb\r\n", b"a       b\r\n"),
    (b"\x1b[5;20H\x1b[Kx\ty\r\n", b"x    y\r\n"),
    (b"abc\x08\x08d\r\n", b"abcd\r\n"),
    (b"nul\x00del\x7fbel\x07end\r\n", b"nuldelbelend\r\n"),
    (b"\x1bxyz\r\n", b"yz\r\n"),
    (b"\x1b[?7h\r\n", b"\r\n"),
    (b"\x1b]0;user@host: ~\x07\x1b[?2004huser@host:~$ \x1b[?25l\x1b(B\x1b[m\x1b[?2004l\r\n",
     b"user@host:~$ \r\n"),
    (b"\x1bP1$r0m\x1b\\\x1b[>c\x1b[2 qdcs\r\n", b"dcs\r\n"),
    (b"\xc1\xe2\r\n", b"Ab\r\n"),
    (b"%s\r\nnext\r\n" % (b"0123456789" * 8), b"%s\r\nnext\r\n" % (b"0123456789" * 8)),
    (b"\x1b[1;1Hdone\r\n", b"done\r\n"),
]


def receive_and_read_log(control, received, last_text):
    """Goes online on a direct line with the control file, sends the bytes from
    the far end, waits for last_text on the screen and leaves the program.
    Returns the screen's text at that point and the logfile's bytes."""
    pair = PtyPair()
    try:
        with Linkwell(files={"LINKWELL.SYS": control}, env={"LWCOM1": pair.line}) as lw:
            lw.go_online("dir")
            lw.wait_for_row(0, "Log ON")
            os.write(pair.fd, received)
            lw.wait_for_text(last_text, timeout=20)
            shown = lw.text()
            lw.press("F10")
            lw.wait_for_text("Restart Linkwell", timeout=30)
            lw.press("F10")
            if lw.wait_exit(timeout=30) != 0:
                raise AssertionError("the program did not end with status 0")
            with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as log:
                return shown, log.read()
    finally:
        pair.close()


class ReceivedTextInTheLog(unittest.TestCase):
    def test_the_log_holds_the_text_the_capture_rules_keep(self):
        shown, text = receive_and_read_log(CONTROL, b"".join(received for received, _ in CASES), "done")
        self.assertIn("adc", shown, "the backspaces moved the cursor back on the screen")
        expected = b"".join(logged for _, logged in CASES)
        self.assertEqual(text[:len(expected)], expected)
        self.assertTrue(text[len(expected):].startswith(b"\r\n\r\nConnect time: "), text[len(expected):])


UTF8_CONTROL = CONTROL.replace("LOGGIN ON", "CHARSET UTF8\r\nLOGGIN ON")


class Utf8TextInTheLog(unittest.TestCase):
    def test_received_utf8_is_shown_as_its_glyphs_and_logged_as_utf8(self):
        received = "caf\u00e9 \u201cq\u201d \u2500\u2501 \u20ac \x1b[1mend\x1b[0m\r\n".encode()
        shown, text = receive_and_read_log(UTF8_CONTROL, received, "end")
        self.assertIn("caf\u00e9 \"q\" \u2500\u2500 ? end", shown)
        self.assertTrue(text.startswith("caf\u00e9 \"q\" \u2500\u2500 ? end\r\n".encode()), text)

if __name__ == "__main__":
    unittest.main()
