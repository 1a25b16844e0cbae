"""Answer mode through the built-in modem: the address it listens on is shown,
and one it cannot listen on stops the call with the address and the reason."""
import socket
import unittest

from harness import Linkwell

ANSWER = "SAY Pick\r\nGOTO ?3\r\nLABEL ANS\r\nSERVIC LNKW\r\nMODEM ANSWER\r\nEND\r\n"


def answering_copy(listen):
    return Linkwell(files={"LINKWELL.SYS": ANSWER}, env={"LWCOM1": "modem", "LWLISTEN": listen})


class AnswerMode(unittest.TestCase):
    def test_the_listening_address_is_shown_and_a_caller_is_answered(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        with answering_copy("127.0.0.1:%d" % port) as lw:
            lw.go_online("ans", prompt="Pick")
            lw.wait_for_text("Ready to answer calls...  Listening on 127.0.0.1:%d" % port)
            with socket.create_connection(("127.0.0.1", port), timeout=10):
                lw.wait_for_text("CONNECT", timeout=20)

    def test_an_address_in_use_is_named_with_the_reason_and_nothing_answers(self):
        with socket.socket() as other_program:
            other_program.bind(("127.0.0.1", 0))
            other_program.listen(1)
            address = "127.0.0.1:%d" % other_program.getsockname()[1]
            with answering_copy(address) as lw:
                lw.wait_for_text("Pick")
                lw.type("ans")
                lw.press("Enter")
                lw.wait_for_text("Cannot answer calls on COM1", timeout=20)
                self.assertIn("LWLISTEN %s: cannot listen: Address already in use" % address, lw.text())
                self.assertNotIn("Ready to answer calls", lw.text())
                lw.press("Esc")
                lw.wait_for_text("Pick")
                self.assertNotIn("Answer Mode", lw.row(0))
                lw.press("Esc")
                self.assertEqual(lw.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
