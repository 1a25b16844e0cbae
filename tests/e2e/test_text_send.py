"""Set 2 F4 sends a text file through the real program to a remote on a
socat pty pair; the remote holds it back with XOFF and lets it go with XON."""
import os
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\n"
           "LABEL DIR\r\nSERVIC UNIX\r\nMODEM DIRECT\r\nEND\r\n")


class TextSendPacedByXonXoff(unittest.TestCase):
    def test_xoff_holds_the_send_and_xon_lets_it_finish(self):
        # Sixty lines, a dot-command line among them, a tab and a byte with
        # bit 7 set (a word processor's marked character).
        lines = [b"line %02d of the text\tsent as typed caf\xe9" % n for n in range(60)]
        lines[30] = b".pa a dot command"
        document = b"".join(line + b"\r\n" for line in lines)
        # An interactive service in full duplex: no line feeds, dot-command
        # lines give an empty line, bit 7 cleared, tabs out to the next
        # multiple of 8 in blanks; the end of the send adds CR.
        expected = b"".join((b"" if line.startswith(b".") else bytes(c & 0x7F for c in line).expandtabs(8))
                            + b"\r" for line in lines) + b"\r"
        pair = PtyPair()
        try:
            with Linkwell(files={"LINKWELL.SYS": CONTROL, "NOTES.TXT": document},
                          env={"LWCOM1": pair.line}) as lw:
                lw.go_online("dir")
                lw.press("F2")
                lw.wait_for_row(24, "Send")
                lw.press("F4")
                lw.wait_for_text("File to send")
                lw.type("NOTES.TXT")
                lw.press("Enter")

                received = bytearray(pair.read(20, until=lambda got: len(got) >= 100))
                self.assertGreaterEqual(len(received), 100, "the send did not start")
                os.write(pair.fd, b"\x13")
                received += pair.read(0.5)  # what was under way when XOFF came
                lw.wait_for_row(0, "Sending: NOTES.TXT")
                self.assertIn("Stop Send", lw.row(24))
                held = len(received)
                self.assertLess(held, len(expected), "the send ended before XOFF could hold it")
                self.assertEqual(pair.read(2), b"", "nothing goes out while held by XOFF")

                os.write(pair.fd, b"\x11")
                received += pair.read(60, until=lambda got: held + len(got) >= len(expected))
                received += pair.read(0.5)
                self.assertEqual(bytes(received), expected)
                lw.wait_for_row(24, "Send")
                self.assertNotIn("Stop Send", lw.row(24))
                self.assertNotIn("Sending", lw.row(0))
                self.assertNotIn("line 00", lw.text(), "full duplex: the text is not echoed")
        finally:
            pair.close()


if __name__ == "__main__":
    unittest.main()
