"""A script that places its own call through the built-in modem and talks to
a host on a loopback port: CALL, WAIT, SEND and HANGUP, and a key that hands
the call over to the user."""
import socket
import unittest

from harness import Linkwell
from peers import ScriptedHost, strip_telnet


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def modem_env():
    # The built-in modem also answers calls while the port is open; each copy
    # listens on a port of its own.
    return {"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:%d" % free_port()}


class ScriptedLogOn(unittest.TestCase):
    def test_the_script_logs_on_and_hangs_up(self):
        host = ScriptedHost(steps=[(b"\r\nlogin: ", 30), (b"Password: ", 30)], limit=60)
        host.start()
        script = ("NUMBER %s\r\nAUTOLOGON NO\r\nCALL\r\nWAIT login:\r\nSEND joe\r\n"
                  "WAIT password:\r\nSEND Secret^\r\nHANGUP\r\nSAY done\r\n" % host.address())
        try:
            with Linkwell(files={"LINKWELL.SYS": script}, env=modem_env()) as lw:
                self.assertEqual(lw.wait_exit(timeout=60), 0)
                during, _ = lw.split_at_screen_end()
                self.assertIn(b"Leaving Linkwell", during)
            self.assertEqual(host.answers[:1], [b"joe\r"])
            after_user = strip_telnet(bytes(host.received)).split(b"joe\r", 1)[1]
            self.assertTrue(after_user.startswith(b"Secret"), after_user)
            self.assertFalse(after_user.startswith(b"Secret\r"), "a lone caret at the end sends no CR")
        finally:
            host.stop()

    def test_a_key_during_a_wait_hands_the_call_to_the_user(self):
        self.key_typed_hands_the_call_over(typed_at="Waiting for NEVER SENT")

    def test_a_key_typed_while_the_call_is_placed_reaches_the_host(self):
        # Typed during the modem check: it neither ends the check nor is
        # lost; the script's WAIT hands the call over and the key goes out.
        self.key_typed_hands_the_call_over(typed_at="Commands to modem")

    def key_typed_hands_the_call_over(self, typed_at):
        host = ScriptedHost(steps=[], limit=60)
        host.start()
        script = ("NUMBER %s\r\nAUTOLOGON NO\r\nCALL\r\nWAIT never sent\r\nSEND not sent\r\n"
                  % host.address())
        try:
            with Linkwell(files={"LINKWELL.SYS": script}, env=modem_env()) as lw:
                lw.wait_for_text(typed_at, timeout=30)
                lw.type("k")
                lw.wait_for(lambda: b"k" in strip_telnet(bytes(host.received)), timeout=20,
                            what="the key sent to the host")
                lw.wait_for_row(24, "HangUp", timeout=20)
                self.assertIn("Connected to", lw.row(0))
                self.assertNotIn("Modem off", lw.text())
                self.assertNotIn(b"not sent", strip_telnet(bytes(host.received)))
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=30)
                lw.press("F10")
                self.assertEqual(lw.wait_exit(timeout=20), 0)
        finally:
            host.stop()

if __name__ == "__main__":
    unittest.main()
