"""Set 2 F3 runs commands of the host's shell during a call and gives the
session screen back; what the remote sends meanwhile waits for the session."""
import os
import re
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\n"
           "LABEL DIR\r\nSERVIC UNIX\r\nMODEM DIRECT\r\nEND\r\n")
BAR = "Press Esc to return to Linkwell, any other key for another DOS command"


def without_clock(row):
    return re.sub(r"\d\d:\d\d:\d\d", "hh:mm:ss", row)


class ShellKey(unittest.TestCase):
    def test_commands_run_in_the_working_directory_and_the_session_comes_back(self):
        pair = PtyPair()
        try:
            with Linkwell(files={"LINKWELL.SYS": CONTROL},
                          env={"LWCOM1": pair.line, "COMSPEC": "/bin/sh"}) as lw:
                lw.go_online("dir")
                os.write(pair.fd, b"text of the session\r\n")
                lw.wait_for_text("text of the session")
                lw.press("F2")
                lw.wait_for_row(24, "ShoFil")
                session_rows = [lw.row(r) for r in range(25)]

                lw.press("F3")
                lw.wait_for_text("DOS command:")
                lw.type("echo made > MADE.TXT; echo written by the command")
                lw.press("Enter")
                lw.wait_for_row(24, BAR)
                self.assertIn("written by the command", lw.text())
                with open(os.path.join(lw.workdir, "MADE.TXT"), "rb") as f:
                    self.assertEqual(f.read(), b"made\n")

                lw.press("Space")  # another command
                lw.wait_for_text("DOS command:")
                lw.type("false")
                lw.press("Enter")
                lw.wait_for_row(24, BAR)
                self.assertNotIn("Can't find", lw.text(), "a command's own status is no error")
                os.write(pair.fd, b"sent while the shell ran\r\n")
                lw.pump(0.5)
                self.assertNotIn("sent while the shell ran", lw.text())

                lw.press("Esc")
                lw.wait_for_text("sent while the shell ran")
                self.assertEqual(without_clock(lw.row(0)), without_clock(session_rows[0]))
                self.assertIn("Direct Connect to Unix", lw.row(0))
                for row in range(1, 25):
                    if "sent while the shell ran" not in lw.row(row):
                        self.assertEqual(lw.row(row), session_rows[row], "row %d as before the shell" % row)
                lw.type("x")
                self.assertEqual(pair.read(10, until=lambda got: b"x" in got), b"x", "keys go to the line again")
        finally:
            pair.close()


if __name__ == "__main__":
    unittest.main()
