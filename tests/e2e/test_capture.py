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


class ReceivedTextInTheLog(unittest.TestCase):
    def test_the_log_holds_the_text_the_capture_rules_keep(self):
        pair = PtyPair()
        try:
            with Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line}) as lw:
                lw.go_online("dir")
                lw.wait_for_row(0, "Log ON")
                os.write(pair.fd, b"".join(received for received, _ in CASES))
                lw.wait_for_text("done", timeout=20)
                self.assertIn("adc", lw.text(), "the backspaces moved the cursor back on the screen")
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=30)
                lw.press("F10")
                self.assertEqual(lw.wait_exit(timeout=30), 0)
                with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as log:
                    text = log.read()
            expected = b"".join(logged for _, logged in CASES)
            self.assertEqual(text[:len(expected)], expected)
            self.assertTrue(text[len(expected):].startswith(b"\r\n\r\nConnect time: "), text[len(expected):])
        finally:
            pair.close()


if __name__ == "__main__":
    unittest.main()
