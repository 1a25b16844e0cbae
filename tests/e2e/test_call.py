"""Whole calls through the real program: dialing, the automatic log-on, the
online session, the hang-up and the end-of-call report."""
import os
import threading
import time
import unittest

from harness import Linkwell
from peers import HayesModem, PtyPair, ScriptedHost


def control_file(number, extra=""):
    return ("SAY Pick a service\r\nGOTO ?3\r\n"
            "LABEL UNX\r\nSERVIC UNIX\r\nNUMBER %s\r\nUSER guest\r\nPASSW secret\r\nLOGGIN ON\r\n%sEND\r\n"
            % (number, extra))


class BuiltInModem(unittest.TestCase):
    def test_a_telnet_host_is_dialed_logged_on_to_and_hung_up(self):
        host = ScriptedHost(steps=[(b"\r\nlogin: ", 20), (b"Password: ", 20), (b"\r\nWelcome\r\n$ ", 0)])
        host.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file(host.address())},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.wait_for_text("Pick a service")
                lw.type("unx")
                lw.press("Enter")
                lw.wait_for_row(0, "Connected to", timeout=30)
                lw.wait_for(lambda: len(host.answers) >= 2, timeout=20, what="the log-on answers")
                self.assertTrue(host.answers[0].endswith(b"guest\r"), host.answers)
                self.assertEqual(host.answers[1], b"secret\r")
                self.assertNotIn("secret", lw.text())
                lw.wait_for_row(24, "HangUp")
                lw.type("hello there")
                lw.press("Enter")
                lw.wait_for_text("hello there")
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=30)
                self.assertIn("Connect time: 00:", lw.text())
                lw.press("F10")
                self.assertEqual(lw.wait_exit(), 0)
                with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as log:
                    text = log.read()
                self.assertIn(b"hello there", text)
                self.assertIn(b"Connect time: 00:", text)
                self.assertNotIn(b"secret", text)
                _, after = lw.split_at_screen_end()
                self.assertIn(b"Session saved in logfile LINKWELL.LOG", after)
        finally:
            host.stop()


class SerialModem(unittest.TestCase):
    def test_a_busy_line_is_redialed_and_the_call_hung_up_with_escape_and_command(self):
        pair = PtyPair()
        modem = HayesModem(pair, dial_results=("BUSY", "CONNECT 2400"), online=lambda data: data)
        modem.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file("5551234", "AUTOLO NO\r\n")},
                          env={"LWCOM1": pair.line}) as lw:
                lw.wait_for_text("Pick a service")
                lw.type("unx")
                lw.press("Enter")
                lw.wait_for_row(0, "Redialing", timeout=30)
                lw.wait_for_row(24, "HangUp", timeout=30)
                lw.type("ping")
                lw.wait_for_text("ping")
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=30)
                lw.press("F10")
                self.assertEqual(lw.wait_exit(), 0)
            self.assertEqual(modem.commands, ["ATQ0V1", "ATE1", "ATDT5551234", "ATDT5551234", "ATH"])
        finally:
            modem.stop()
            pair.close()


if __name__ == "__main__":
    unittest.main()

class Flood(unittest.TestCase):
    def test_a_flood_while_the_program_sits_in_a_prompt_loses_no_byte(self):
        # 600 KB, far more than the receive ring holds, arrives while the
        # help window waits for a key; the reader stops at the full ring, the
        # connection holds the rest back, and every byte reaches the log.
        lines = b"".join(b"line %06d of the flood, some text to fill it out\r\n" % n for n in range(12000))
        host = ScriptedHost(steps=[], telnet=False, echo=False)
        host.start()
        try:
            script = ("SAY Pick a service\r\nGOTO ?3\r\nLABEL UNX\r\nSERVIC UNIX\r\n"
                      "NUMBER %s\r\nAUTOLO NO\r\nLOGGIN ON\r\nEND\r\n" % host.address())
            with Linkwell(files={"LINKWELL.SYS": script},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.wait_for_text("Pick a service")
                lw.type("unx")
                lw.press("Enter")
                lw.wait_for(lambda: host.connection is not None, timeout=30, what="the call")
                host.send(b"ready\r\n")
                lw.wait_for_row(24, "HangUp")
                lw.press("F1")
                lw.wait_for_text("Esc", timeout=10)
                sender = threading.Thread(target=host.send, args=(lines,), daemon=True)
                sender.start()
                time.sleep(3)
                lw.press("Esc")
                lw.press("Esc")
                sender.join(timeout=120)
                self.assertFalse(sender.is_alive(), "the remote could not send the flood")
                lw.wait_for_text("line 011999", timeout=120)
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=30)
                lw.press("F10")
                self.assertEqual(lw.wait_exit(), 0)
                with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as log:
                    text = log.read()
                self.assertIn(lines, text)
        finally:
            host.stop()
