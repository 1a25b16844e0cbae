"""Whole calls through the real program: dialing, the automatic log-on, the
online session, the hang-up and the end-of-call report."""
import os
import re
import threading
import time
import unittest

from harness import Linkwell
from peers import HayesModem, PtyPair, ScriptedHost, strip_telnet


def control_file(number, extra=""):
    return ("SAY Pick a service\r\nGOTO ?3\r\n"
            "LABEL UNX\r\nSERVIC UNIX\r\nNUMBER %s\r\nUSER guest\r\nPASSW secret\r\nLOGGIN ON\r\n%sEND\r\n"
            % (number, extra))


def choose_service(lw, entry="unx"):
    """The menu's choice, without waiting for the call."""
    lw.wait_for_text("Pick a service")
    lw.type(entry)
    lw.press("Enter")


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

    def test_the_password_key_of_a_service_of_its_own_name_sends_the_password_alone(self):
        host = ScriptedHost(steps=[], limit=60, echo=False)
        host.start()
        script = ("SAY Pick a service\r\nGOTO ?3\r\nLABEL BRD\r\nSERVIC My Board\r\nNUMBER %s\r\n"
                  "PASSW secret\r\nAUTOLO NO\r\nEND\r\n" % host.address())
        try:
            with Linkwell(files={"LINKWELL.SYS": script},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.go_online("brd")
                lw.press("F4")
                lw.wait_for(lambda: b"secret" in strip_telnet(bytes(host.received)), timeout=10,
                            what="the password sent")
                self.assertEqual(strip_telnet(bytes(host.received)), b"secret\r")
                self.assertEqual(lw.hang_up_and_leave(), 0)
        finally:
            host.stop()

    def test_the_host_hanging_up_drops_the_line(self):
        host = ScriptedHost(steps=[(b"Welcome\r\n", 0)], limit=60)
        host.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file(host.address(), "AUTOLO NO\r\n")},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.go_online("unx")
                lw.wait_for_text("Welcome")
                host.stop()
                lw.wait_for_row(0, "Line to Unix dropped", timeout=20)
                stopped_at = lw.row(0)[48:56]
                time.sleep(3.5)
                lw.pump()
                self.assertEqual(lw.row(0)[48:56], stopped_at, "the clock stands still")
                bells = lw.output.count(b"\x07")
                lw.type("ls")
                lw.wait_for(lambda: lw.output.count(b"\x07") == bells + 1, timeout=5, what="the bell")
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=30)
                self.assertIn("Connect time: %s." % stopped_at, lw.text())
                self.assertEqual(lw.output.count(b"\x07"), bells + 1, "the bell rang once")
                lw.press("F10")
                self.assertEqual(lw.wait_exit(), 0)
        finally:
            host.stop()

    def test_leaving_with_f9_hangs_up_the_built_in_modems_call_and_says_so(self):
        host = ScriptedHost(steps=[(b"\r\nready\r\n", 0)])
        host.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file(host.address(), "AUTOLO NO\r\n")},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.go_online("unx")
                lw.wait_for_text("ready")
                lw.press("F9")
                lw.wait_for_text("Sending", timeout=10)
                self.assertEqual(lw.wait_exit(timeout=30), 0)
                _, after = lw.split_at_screen_end()
                self.assertIn(b"Call hung up: built-in modem calls end when Linkwell exits.", after)
                self.assertNotIn(b"Still connected", after)
                host.join(timeout=10)
                self.assertFalse(host.is_alive(), "the host saw the call end")
                self.assertIn(b"+++", host.received, "hung up with the modem's own dialogue")
                self.assertNotIn(b"\x13", host.received, "no XOFF into the connection")
                with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as log:
                    self.assertIn(b"Connect time: 00:", log.read())

                # A later run asked to go back online finds no call.
                with Linkwell(env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}, cwd=lw.workdir) as second:
                    second.wait_for_text("Pick a service")
                    second.press("F8")
                    second.type("unx")
                    second.press("Enter")
                    second.wait_for_text("No call to go back to on COM1", timeout=20)
                    second.press("Esc")
                    second.wait_for_text("Pick a service")
                    self.assertNotIn("Connected to", second.row(0))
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
                choose_service(lw)
                lw.wait_for_row(0, "Redialing", timeout=30)
                lw.wait_for_row(24, "HangUp", timeout=30)
                lw.type("ping")
                lw.wait_for_text("ping")
                self.assertEqual(lw.hang_up_and_leave(), 0)
            self.assertEqual(modem.commands, ["ATQ0V1", "ATE1", "ATDT5551234", "ATDT5551234", "ATH"])
        finally:
            modem.stop()
            pair.close()

    def test_a_number_holding_a_result_word_is_dialed(self):
        # The modem echoes "ATDTSPRING" and takes four seconds to connect: the
        # RING in the echo is no result.
        pair = PtyPair()
        modem = HayesModem(pair, dial_results=("CONNECT 2400",), online=lambda data: b"", dial_seconds=4)
        modem.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file("spring", "AUTOLO NO\r\nTRY 1\r\n")},
                          env={"LWCOM1": pair.line}) as lw:
                lw.go_online("unx")
                self.assertIn("Connected to Unix", lw.row(0))
                self.assertEqual(lw.hang_up_and_leave(), 0)
            self.assertEqual(modem.commands, ["ATQ0V1", "ATE1", "ATDTSPRING", "ATH"])
        finally:
            modem.stop()
            pair.close()

    def test_a_key_typed_during_the_modem_check_waits_for_the_session(self):
        pair = PtyPair()
        heard = bytearray()
        modem = HayesModem(pair, dial_results=("CONNECT 2400",), online=lambda data: heard.extend(data) or b"")
        modem.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file("5551234", "AUTOLO NO\r\n")},
                          env={"LWCOM1": pair.line}) as lw:
                choose_service(lw)
                lw.wait_for_text("Commands to modem", timeout=30)
                lw.type("k")
                lw.wait_for_row(24, "HangUp", timeout=30)
                self.assertNotIn("Modem off", lw.text())
                lw.wait_for(lambda: b"k" in heard, timeout=10, what="the key sent online")
                self.assertEqual(lw.hang_up_and_leave(), 0)
            self.assertEqual(modem.commands, ["ATQ0V1", "ATE1", "ATDT5551234", "ATH"])
        finally:
            modem.stop()
            pair.close()


class HeldRemote:
    """The system behind the modem: it holds its output while the program has
    sent XOFF and lets it go at XON; it answers "ping" with "pong"."""

    def __init__(self):
        self.modem = None
        self.held = False
        self.pending = bytearray()
        self.heard = bytearray()
        self.lock = threading.Lock()

    def __call__(self, data):
        out = bytearray()
        with self.lock:
            for byte in data:
                if byte == 0x13:
                    self.held = True
                elif byte == 0x11:
                    self.held = False
                    out += self.pending
                    self.pending.clear()
            self.heard += data
            if self.heard.endswith(b"ping\r"):
                out += b"pong\r\n"
            if self.held:
                self.pending += out
                return b""
        return bytes(out)

    def say(self, text):
        with self.lock:
            if self.held:
                self.pending += text
                return
        self.modem.send(text)


class LeavingWithTheLineUp(unittest.TestCase):
    def test_a_new_run_goes_back_online_to_the_call_left_connected(self):
        pair = PtyPair()
        remote = HeldRemote()
        modem = HayesModem(pair, dial_results=("CONNECT 1200",), online=remote)
        remote.modem = modem
        modem.start()
        try:
            script = control_file("5551234", "AUTOLO NO\r\n")
            with Linkwell(files={"LINKWELL.SYS": script}, env={"LWCOM1": pair.line}) as first:
                first.go_online("unx")
                self.assertTrue(any(first.row(r).strip() == "CONNECT 1200" for r in range(1, 24)),
                                "the modem's result on one line:\n" + first.text())
                remote.say(b"before leaving\r\n")
                first.wait_for_text("before leaving")
                first.type("ping")
                first.press("Enter")
                first.wait_for_text("pong")
                first.press("F9")
                self.assertEqual(first.wait_exit(), 0)
                _, after = first.split_at_screen_end()
                self.assertIn(b"Still connected to service. To get back online, press F8", after)
                left_at = len(modem.received)
                self.assertTrue(modem.received.endswith(b"ping\r\x13"), modem.received[-20:])
                remote.say(b"said while away\r\n")  # held until the program is back

                with Linkwell(env={"LWCOM1": pair.line}, cwd=first.workdir) as second:
                    second.wait_for_text("Pick a service")
                    second.press("F8")
                    second.wait_for_text("Ready to go back online")
                    second.type("unx")
                    second.press("Enter")
                    second.wait_for_text("said while away", timeout=30)
                    second.wait_for_row(24, "HangUp")
                    self.assertIn("Connected to Unix", second.row(0))
                    self.assertEqual(modem.received[left_at:left_at + 1], b"\x11",
                                     "the first byte of the new run releases the remote")
                    self.assertEqual(modem.commands, ["ATQ0V1", "ATE1", "ATDT5551234"],
                                     "no modem command between the runs")
                    self.assertTrue(modem.connected)
                    second.type("ping")
                    second.press("Enter")
                    second.wait_for(lambda: second.text().count("pong") == 1, what="the remote's answer")
                    self.assertEqual(bytes(modem.received[left_at:]), b"\x11ping\r")
                    second.press("F10")
                    second.wait_for_text("Restart Linkwell", timeout=30)
                    second.press("F10")
                    self.assertEqual(second.wait_exit(), 0)
                self.assertEqual(modem.commands[3:], ["ATH"])
                # Going back online appends to the log of the call, and the
                # report names the service.
                with open(os.path.join(first.workdir, "LINKWELL.LOG"), "rb") as log:
                    text = log.read()
                self.assertNotIn(b"1200", text, "the modem's result line is not part of the session")
                self.assertLess(text.index(b"before leaving"), text.index(b"said while away"))
                self.assertRegex(text, rb"\r\n\r\nEnd of call to Unix: \d+-\d+-\d\d \d\d:\d\d:\d\d\.  "
                                       rb"Connect time: 00:00:\d\d\.\r\n\r\n$")
        finally:
            modem.stop()
            pair.close()


if __name__ == "__main__":
    unittest.main()
