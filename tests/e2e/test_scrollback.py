"""The scrollback of an online session through the real program: PgUp shows
the lines that went off the top in their colours, the moving keys page
through them, Esc returns unsent, a typed key returns and is sent, and what
the host sends meanwhile waits and is shown after."""
import time
import unittest

from harness import Linkwell
from peers import ScriptedHost, strip_telnet

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\n"
           "LABEL UNX\r\nSERVIC UNIX\r\nNUMBER %s\r\nAUTOLO NO\r\nEND\r\n")
RED_LINES = (3, 59)


def numbered_lines(count):
    out = bytearray()
    for number in range(1, count + 1):
        text = b"line %d" % number
        out += b"\x1b[31m" + text + b"\x1b[0m\r\n" if number in RED_LINES else text + b"\r\n"
    return bytes(out)


class Scrollback(unittest.TestCase):
    def test_pgup_pages_back_through_what_scrolled_off_while_the_host_waits(self):
        host = ScriptedHost(steps=[], limit=60, echo=False)
        host.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": CONTROL % host.address()},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.go_online("unx")
                host.send(b"\x0c" + numbered_lines(60))
                lw.wait_for_row(21, "line 59")
                live_red = lw.cell(21, 0).fg
                self.assertNotEqual(live_red, lw.cell(20, 0).fg)

                lw.press("PgUp", "Home")
                lw.wait_for_row(1, "line 1 ")
                self.assertIn("Scrollback", lw.row(0))
                self.assertEqual(lw.cell(3, 0).fg, live_red)
                self.assertIn("HangUp", lw.row(24))
                lw.press("PgDn")
                lw.wait_for_row(1, "line 24 ")

                host.send(b"after the view\r\n")
                time.sleep(0.5)
                lw.pump()
                self.assertNotIn("after the view", lw.text())
                lw.press("Esc")
                lw.wait_for_text("after the view")
                lw.wait_for_row(0, "Connected to")
                self.assertEqual(lw.row(21).rstrip(), "line 60")

                lw.press("PgUp", "Up")
                lw.wait_for_text("Scrollback")
                lw.type("x")
                lw.wait_for(lambda: b"x" in strip_telnet(bytes(host.received)), what="the typed key sent")
                lw.wait_for_row(0, "Connected to")
                self.assertEqual(strip_telnet(bytes(host.received)), b"x", "Esc was never sent")
                self.assertEqual(lw.row(21).rstrip(), "line 60")

                self.assertEqual(lw.hang_up_and_leave(), 0)
        finally:
            host.stop()


if __name__ == "__main__":
    unittest.main()
