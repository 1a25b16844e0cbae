"""A signal that ends the program in the middle of a logged call: the call
ends as F10 would end it, without its questions, and the exit status is the
signal's; a work log left by a program killed outright is kept."""
import os
import signal
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nSERVIC Remote\r\nMODEM DIRECT\r\n"
           "LOGGIN ON\r\nEND\r\n")


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


class EndingSignal(unittest.TestCase):
    def online_with_text(self, lw, pair, text):
        lw.go_online("dir")
        lw.wait_for_row(0, "Log ON")
        os.write(pair.fd, text)
        lw.wait_for_text(text.decode().strip())

    def test_the_call_ends_as_f10_would_and_the_status_is_the_signals(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                pair = PtyPair()
                try:
                    with Linkwell(files={"LINKWELL.SYS": CONTROL, "LINKWELL.LOG": "old log"},
                                  env={"LWCOM1": pair.line}) as lw:
                        self.online_with_text(lw, pair, b"text of the call\r\n")
                        lw.child.kill(number)
                        self.assertEqual(lw.wait_exit(timeout=30), 128 + number)
                        log = read(lw.workdir, "LINKWELL.LOG")
                        self.assertTrue(log.startswith(b"text of the call\r\n\r\n\r\nConnect time: 00:00:"), log)
                        self.assertEqual(read(lw.workdir, "LINKWELL.SAV"), b"old log")
                        self.assertEqual(sorted(os.listdir(lw.workdir)),
                                         ["LINKWELL.LOG", "LINKWELL.SAV", "LINKWELL.SYS"])
                        # The terminal is given back, and the leaving line repeated on it.
                        during, after = lw.split_at_screen_end()
                        self.assertIn(b"Session saved in logfile LINKWELL.LOG", after)
                        self.assertNotIn(b"Restart Linkwell", during)
                finally:
                    pair.close()

    def test_a_work_log_left_by_a_killed_program_is_kept_and_said_once(self):
        pair = PtyPair()
        try:
            with Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line}) as first:
                self.online_with_text(first, pair, b"first call\r\n")
                first.pump(1.0)  # the log reaches its work file when the program idles
                first.child.kill(signal.SIGKILL)
                first.wait_exit()
                self.assertEqual(read(first.workdir, "LINKWELL.$$$"), b"first call\r\n")
                for run in range(2):
                    with Linkwell(cwd=first.workdir, env={"LWCOM1": pair.line}) as lw:
                        lw.wait_for_text("Pick a service")
                        lw.type("dir")
                        lw.press("Enter")
                        if run == 0:
                            lw.wait_for_text("Log of an unfinished call kept as LINKWELL.$01")
                            lw.press("Esc")
                        lw.wait_for_row(24, "HangUp")
                        self.assertNotIn("unfinished", lw.text())
                        lw.press("F10")
                        lw.wait_for_text("Restart Linkwell", timeout=30)
                        lw.press("F10")
                        self.assertEqual(lw.wait_exit(timeout=30), 0)
                self.assertEqual(read(first.workdir, "LINKWELL.$01"), b"first call\r\n")
                self.assertFalse(os.path.exists(os.path.join(first.workdir, "LINKWELL.$$$")))
        finally:
            pair.close()


if __name__ == "__main__":
    unittest.main()
