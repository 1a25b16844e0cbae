"""Control files that misbehave: scripts that never ask, files that are not files."""
import os
import tempfile
import unittest

from harness import Linkwell

MENU = "SAY Pick a service\r\nGOTO ?3\r\n"


def fifo_in(workdir, name):
    """Makes a named pipe in workdir, which is returned."""
    os.mkfifo(os.path.join(workdir, name))
    return workdir


class EndlessScript(unittest.TestCase):
    def test_a_loop_without_a_question_is_shown_and_esc_ends_it(self):
        script = "SAY\r\n" * 6 + "SAY Looping now\r\nLABEL A\r\nGOTO A\r\n"
        with Linkwell(files={"LINKWELL.SYS": script}) as lw:
            lw.wait_for_text("Looping now")
            lw.press("Esc")
            lw.wait_for_text("Restart Linkwell")
            self.assertIn("Canceled", lw.row(0))
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)


class NotOrdinaryFiles(unittest.TestCase):
    """Pipes and devices are refused like missing files instead of being read."""

    def test_a_pipe_as_the_control_file_is_not_found(self):
        with tempfile.TemporaryDirectory(prefix="lw-e2e-") as workdir, \
                Linkwell(args=["PIPE.SYS"], cwd=fifo_in(workdir, "PIPE.SYS")) as lw:
            lw.wait_for_text("Couldn't find file: PIPE.SYS")
            lw.press("Esc")
            lw.wait_for_text("Choose/Create Control File")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_devices_and_pipes_in_include_are_not_found(self):
        script = ("INCLUDE /DEV/ZERO\r\nINCLUDE /dev/tty\r\nINCLUDE PIPE.INC\r\n"
                  "SAY after the includes\r\nHOLD ?3\r\n")
        # PATH is searched for the file part too: keep /usr/bin/tty out of it.
        with tempfile.TemporaryDirectory(prefix="lw-e2e-") as workdir, \
                Linkwell(files={"LINKWELL.SYS": script}, cwd=fifo_in(workdir, "PIPE.INC"),
                         env={"PATH": workdir}) as lw:
            lw.wait_for_text("after the includes")
            for name in ("/DEV/ZERO", "/DEV/TTY", "PIPE.INC"):
                self.assertIn("Included file %s not found--ignored." % name, lw.text())
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_a_pipe_named_as_a_tel_file_is_neither_read_nor_written(self):
        with tempfile.TemporaryDirectory(prefix="lw-e2e-") as workdir, \
                Linkwell(files={"LINKWELL.SYS": MENU}, cwd=fifo_in(workdir, "PIPE.TEL")) as lw:
            lw.wait_for_text("Pick a service")
            lw.press("F5")
            lw.wait_for_text("Choose/Create Control File")
            lw.type("pipe")
            lw.press("Enter")
            # Neither opened nor created: the field is asked again.
            lw.wait_for(lambda: "extension for you:      " in lw.text(), what="an empty field again")
            self.assertNotIn("Phone number", lw.text())
            lw.press("Esc")
            lw.wait_for_text("Pick a service")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


class Notices(unittest.TestCase):
    def test_a_long_missing_label_stays_inside_the_notice(self):
        label = "L" * 28 + "XYZ" + "Q" * 30
        with Linkwell(files={"LINKWELL.SYS": "GOTO %s\r\n" % label}) as lw:
            lw.wait_for_text("not found in control file")
            row = lw.row(3)
            self.assertIn("Label %s  not found in control file" % label[:30], row)
            self.assertTrue(row.rstrip().endswith("Escape \u2502"), row)
            lw.press("Esc")
            lw.wait_for_text("Restart Linkwell")
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)

    def test_a_question_far_right_keeps_what_is_typed(self):
        script = ("SAY " + "x" * 72 + "\r\nGOTO ?\r\n"
                  "LABEL CISCO\r\nSAY Found the label\r\nHOLD ?3\r\n")
        with Linkwell(files={"LINKWELL.SYS": script}) as lw:
            lw.wait_for_row(24, "Help")
            lw.type("cisco")
            lw.press("Enter")
            lw.wait_for_text("Found the label")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
