"""Two copies of the program on loopback talking in half duplex: one answers
as service LNKW through its built-in modem, the other calls it; each shows
what its user types and what the other sends, each once."""
import socket
import unittest

from harness import Linkwell


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rows_reading(lw, text):
    return [r for r in range(1, 24) if lw.row(r).rstrip() == text]


class TwoCopiesInHalfDuplex(unittest.TestCase):
    def test_text_goes_both_ways_and_each_side_shows_it_once(self):
        port = free_port()
        answer = "SAY Pick\r\nGOTO ?3\r\nLABEL ANS\r\nSERVIC LNKW\r\nMODEM ANSWER\r\nEND\r\n"
        call = "SAY Pick\r\nGOTO ?3\r\nLABEL LNK\r\nSERVIC LNKW\r\nNUMBER 127.0.0.1:%d\r\nEND\r\n" % port
        with Linkwell(files={"LINKWELL.SYS": answer},
                      env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:%d" % port}) as host, \
             Linkwell(files={"LINKWELL.SYS": call},
                      env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as caller:
            host.wait_for_text("Pick")
            host.type("ans")
            host.press("Enter")
            host.wait_for_text("Ready to answer calls", timeout=20)
            caller.wait_for_text("Pick")
            caller.type("lnk")
            caller.press("Enter")
            caller.wait_for_row(24, "HangUp", timeout=30)
            host.wait_for_text("CONNECT", timeout=20)
            self.assertIn("Answer Mode", host.row(0))

            caller.type("hello from the caller")
            caller.press("Enter")
            host.wait_for(lambda: rows_reading(host, "hello from the caller"), what="the caller's line")
            host.type("and hello from the host")
            host.press("Enter")
            caller.wait_for(lambda: rows_reading(caller, "and hello from the host"), what="the host's line")
            caller.type("bye")
            caller.press("Enter")
            host.wait_for(lambda: rows_reading(host, "bye"), what="the caller's second line")
            caller.pump(0.5)
            host.pump(0.5)

            # Each line once, in order, and each on the row after the one
            # before: a CR typed is echoed with a line feed and sent with one.
            for side in (caller, host):
                first = rows_reading(side, "hello from the caller")
                self.assertEqual(len(first), 1, side.text())
                self.assertEqual(rows_reading(side, "and hello from the host"), [first[0] + 1], side.text())
                self.assertEqual(rows_reading(side, "bye"), [first[0] + 2], side.text())
