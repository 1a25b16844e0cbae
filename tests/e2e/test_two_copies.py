"""Two copies of the program on loopback: one answers as service LNKW through
its built-in modem, the other calls it. They talk in half duplex and send
each other files with Set 2 F4 by CIS A."""
import contextlib
import os
import socket
import unittest

from harness import Linkwell


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@contextlib.contextmanager
def connected_copies(caller_files=None):
    """The answering copy and the calling copy, the call up between them."""
    port = free_port()
    answer = "SAY Pick\r\nGOTO ?3\r\nLABEL ANS\r\nSERVIC LNKW\r\nMODEM ANSWER\r\nEND\r\n"
    call = "SAY Pick\r\nGOTO ?3\r\nLABEL LNK\r\nSERVIC LNKW\r\nNUMBER 127.0.0.1:%d\r\nEND\r\n" % port
    with Linkwell(files={"LINKWELL.SYS": answer},
                  env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:%d" % port}) as host, \
         Linkwell(files=dict(caller_files or {}, **{"LINKWELL.SYS": call}),
                  env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as caller:
        host.wait_for_text("Pick")
        host.type("ans")
        host.press("Enter")
        host.wait_for_text("Ready to answer calls", timeout=20)
        caller.go_online("lnk", prompt="Pick")
        host.wait_for_text("CONNECT", timeout=20)
        yield host, caller


class SampleMenu(unittest.TestCase):
    def test_two_copies_in_two_directories_call_each_other_from_the_sample_menu(self):
        answer_port, call_port = free_port(), free_port()
        with Linkwell(env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:%d" % answer_port}) as host, \
             Linkwell(env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:%d" % call_port}) as caller:
            self.assertNotEqual(host.workdir, caller.workdir)
            host.wait_for_text("Linkwell Communications Menu")
            host.type("ANS")
            host.press("Enter")
            host.wait_for_text("Ready to answer calls", timeout=20)
            caller.wait_for_text("Linkwell Communications Menu")
            caller.type("LNK")
            caller.press("Enter")
            caller.wait_for_text("Address of the answering Linkwell")
            question = [caller.row(r).strip() for r in range(1, 24) if caller.row(r).strip()]
            address = "localhost:%d" % answer_port
            caller.type(address)
            caller.wait_for_text(address)
            # the typed address covers none of the question's words
            shown = caller.text()
            for line in question:
                self.assertIn(line, shown)
            caller.press("Enter")
            caller.wait_for_row(24, "HangUp", timeout=30)
            host.wait_for_text("CONNECT", timeout=20)
            caller.type("greetings from the caller")
            host.wait_for_text("greetings from the caller")
            caller.press("F10")
            caller.wait_for_text("Restart Linkwell", timeout=20)
            caller.press("F10")
            self.assertEqual(caller.wait_exit(), 0)


def rows_reading(lw, text):
    return [r for r in range(1, 24) if lw.row(r).rstrip() == text]


class TwoCopies(unittest.TestCase):
    def test_text_goes_both_ways_in_half_duplex_and_each_side_shows_it_once(self):
        with connected_copies() as (host, caller):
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

    def test_a_file_sent_by_cis_a_arrives_whole(self):
        data = bytes((i * 31 + 5) % 256 for i in range(5000))
        with connected_copies({"PAPER.BIN": data}) as (host, caller):
            caller.press("F2")
            caller.wait_for_row(24, "Send")
            caller.press("F4")
            caller.wait_for_text("File", timeout=10)
            caller.type("PAPER.BIN")
            caller.press("Enter")
            caller.wait_for_text("other system", timeout=10)
            caller.press("Enter")
            target = os.path.join(host.workdir, "PAPER.BIN")
            host.wait_for(lambda: os.path.exists(target), timeout=60, what="the file on the answering side")
            caller.wait_for_text("completed", timeout=30)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), data)
            self.assertFalse(os.path.exists(os.path.join(host.workdir, "PAPER.$$$")))


if __name__ == "__main__":
    unittest.main()
