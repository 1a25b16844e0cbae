"""The Communications Menu, help pages and .TEL files through the real program."""
import os
import stat
import subprocess
import tempfile
import unittest

from harness import Linkwell

SECTION_MENU = (
    "SAY Choose ABC\r\n"
    "GOTO ?3\r\n"
    "LABEL ABC\r\n"
    "SAY Section ABC runs\r\n"
    "HOLD ?5\r\n"
    "END\r\n")


class SampleMenu(unittest.TestCase):
    def test_installed_sample_menu_appears_and_esc_leaves(self):
        with Linkwell() as lw:  # no LINKWELL.SYS here: the data directory's is used
            lw.wait_for_text("Linkwell Communications Menu")
            for entry in ("BBS", "CIS", "OAG", "UNX"):
                self.assertIn(entry, lw.text())
            self.assertIn("Help", lw.row(24))
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_the_entries_that_reach_boards_show_the_pc_graphics(self):
        with Linkwell() as lw:
            lw.go_online("DIR", prompt="Linkwell Communications Menu")
            lw.press("F1")
            lw.wait_for_text("Online Function Keys")
            lw.press("Space")
            lw.wait_for_text("Graphics")
            self.assertRegex(lw.text(), r"Graphics +YES")
            lw.press("Esc")
            lw.press("F10")
            lw.wait_for_text("Restart Linkwell")
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)

    def test_help_pages_zero_and_one(self):
        with Linkwell() as lw:
            lw.wait_for_text("Linkwell Communications Menu")
            lw.press("F1")
            lw.wait_for_text("Using Linkwell")
            lw.press("Space")
            lw.wait_for_text("Communications Menu Function Keys")
            self.assertIn("Quit Linkwell", lw.text())
            lw.press("Space")  # page 1 has no successor: only Esc leaves
            lw.pump(0.2)
            self.assertIn("Communications Menu Function Keys", lw.text())
            lw.press("Esc")
            lw.wait_for_text("Linkwell Communications Menu")
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)


class MenuChoice(unittest.TestCase):
    def test_typed_label_runs_its_section_then_the_menu_returns(self):
        with Linkwell(files={"LINKWELL.SYS": SECTION_MENU}) as lw:
            lw.wait_for_text("Choose ABC")
            lw.type("abc")
            lw.press("Enter")
            lw.wait_for_text("Section ABC runs")
            lw.press("Enter")
            # The section sets no number: the missing-number list, then the
            # pass ends quietly and the menu is back.
            lw.wait_for_text("That phone number is missing")
            lw.press("Esc")
            lw.wait_for(lambda: "Section ABC runs" not in lw.text(), what="the next pass")
            lw.wait_for_text("Choose ABC")
            self.assertNotIn("Restart Linkwell", lw.text())
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_included_files_come_from_the_data_directory(self):
        script = "INCLUDE UNIX.INC\r\nINCLUDE NOPE.INC\r\nSAY after the includes\r\nHOLD ?3\r\n"
        with Linkwell(files={"LINKWELL.SYS": script}) as lw:
            lw.wait_for_text("after the includes")
            self.assertIn("Included file NOPE.INC not found--ignored.", lw.text())
            self.assertNotIn("UNIX.INC not found", lw.text())
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_missing_label_gives_the_notice(self):
        with Linkwell(files={"LINKWELL.SYS": SECTION_MENU}) as lw:
            lw.wait_for_text("Choose ABC")
            lw.type("xyz")
            lw.press("Enter")
            lw.wait_for_text("not found in control file")
            self.assertIn("Label XYZ", lw.text())
            lw.press("Esc")
            lw.wait_for_text("Choose ABC")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


class TelFiles(unittest.TestCase):
    def test_f5_creates_a_tel_file_from_the_answers(self):
        with Linkwell(files={"LINKWELL.SYS": SECTION_MENU}) as lw:
            lw.wait_for_text("Choose ABC")
            lw.press("F5")
            lw.wait_for_text("Choose/Create Control File")
            lw.press("Enter")
            lw.wait_for_text("Filename")
            for prompt, answer in (("Filename", "mci"), ("Phone number", "5551234"),
                                   ("Service name", "MCI"), ("User ID", "Joe"),
                                   ("Password", "Secret"), ("Baud rate", ""),
                                   ("Serial Port", ""), ("Network", "Tymnet"),
                                   ("HostID", "")):
                lw.wait_for_text(prompt)
                lw.type(answer)
                lw.press("Enter")
            # The new file runs at once; with no call stage the menu comes back.
            lw.wait_for_text("Choose ABC")
            path = os.path.join(lw.workdir, "MCI.TEL")
            with open(path, "rb") as f:
                self.assertEqual(f.read(),
                                 b"NUMBER  5551234\r\n"
                                 b"SERVIC  MCI\r\n"
                                 b"USER    Joe\r\n"
                                 b"PASSW   Secret\r\n"
                                 b"BAUD    1200\r\n"
                                 b"PORT    Com1\r\n"
                                 b"NETWOR  Tymnet\r\n")
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_existing_tel_file_runs_without_questions(self):
        files = {"LINKWELL.SYS": SECTION_MENU,
                 "home.tel": "SAY From the tel file\r\nHOLD ?4\r\n"}
        with Linkwell(files=files) as lw:
            lw.wait_for_text("Choose ABC")
            lw.press("F5")
            lw.wait_for_text("Choose/Create Control File")
            self.assertIn("home.tel", lw.text())  # the list of .TEL files
            lw.type("home")
            lw.press("Enter")
            lw.wait_for_text("From the tel file")
            self.assertNotIn("Phone number", lw.text())
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_long_answers_fill_their_fields(self):
        host = "H" * 40 + "12345"  # more than the field shows: it scrolls
        with Linkwell(files={"LINKWELL.SYS": SECTION_MENU}) as lw:
            lw.wait_for_text("Choose ABC")
            lw.press("F5")
            lw.wait_for_text("Choose/Create Control File")
            lw.type("net")
            lw.press("Enter")
            for prompt, answer in (("Phone number", "5551234"), ("Service name", ""), ("User ID", ""),
                                   ("Password", ""), ("Baud rate", ""), ("Serial Port", ""),
                                   ("Network", "Tymnet")):
                lw.wait_for_text(prompt)
                lw.type(answer)
                lw.press("Enter")
            lw.wait_for_text("HostID")
            lw.type(host + "XYZ")  # three keys past the capacity overwrite its last place
            lw.wait_for_text("HHHHH1234Z")
            self.assertNotIn("H" * 40, lw.text())
            self.assertIn("Escape", lw.row(3))
            lw.press("Enter")
            lw.wait_for_text("Choose ABC")
            with open(os.path.join(lw.workdir, "NET.TEL"), "rb") as f:
                self.assertIn(b"\r\nHOST    " + host[:44].encode() + b"Z\r\n", f.read())
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_a_new_name_never_writes_through_a_link(self):
        with Linkwell(files={"LINKWELL.SYS": SECTION_MENU}) as lw:
            os.symlink("stolen.txt", os.path.join(lw.workdir, "EVIL.TEL"))
            lw.wait_for_text("Choose ABC")
            lw.press("F5")
            lw.wait_for_text("Choose/Create Control File")
            lw.type("evil")
            lw.press("Enter")
            # Neither opened nor made: the field is asked again, empty.
            lw.wait_for(lambda: "extension for you:      " in lw.text(), what="an empty field again")
            self.assertNotIn("Phone number", lw.text())
            lw.press("Enter")  # a name through the name question is refused the same way
            lw.wait_for_text("Filename")
            lw.type("evil")
            lw.press("Enter")
            lw.wait_for_text("Couldn't find file: EVIL.TEL")
            lw.press("Esc")
            lw.wait_for_text("Choose ABC")
            self.assertFalse(os.path.lexists(os.path.join(lw.workdir, "stolen.txt")))
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_the_spelling_typed_as_listed_picks_that_file(self):
        files = {"LINKWELL.SYS": SECTION_MENU,
                 "mci.tel": "SAY The lower-case file\r\nHOLD ?4\r\n",
                 "MCI.TEL": "SAY The upper-case file\r\nHOLD ?4\r\n"}
        for typed, shown in (("mci.tel", "The lower-case file"), ("mci", "The upper-case file")):
            with self.subTest(typed=typed), Linkwell(files=files) as lw:
                lw.wait_for_text("Choose ABC")
                lw.press("F5")
                lw.wait_for_text("Choose/Create Control File")
                lw.type(typed)
                lw.press("Enter")
                lw.wait_for_text(shown)
                lw.press("Esc")
                self.assertEqual(lw.wait_exit(), 0)

    def test_a_full_disk_leaves_no_half_made_file(self):
        # The program runs in a directory on a one-page file system that a
        # filler has used up: the new file is created, its lines do not fit.
        mount = 'mount -t tmpfs -o size=4k tmpfs "$PWD" && cd "$PWD" || exit 99; ' \
                'head -c 8192 /dev/zero > FILLER 2>/dev/null; exec "$@"'
        launcher = ["unshare", "-rm", "sh", "-c", mount, "sh"]
        with tempfile.TemporaryDirectory(prefix="lw-e2e-") as probe:
            if subprocess.call(launcher + ["true"], cwd=probe, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL) != 0:
                self.skipTest("no small file system can be mounted here")
        with Linkwell(launcher=launcher) as lw:  # the sample menu from the data directory
            lw.wait_for_text("Linkwell Communications Menu")
            for attempt in range(2):
                lw.press("F5")
                lw.wait_for_text("Choose/Create Control File")
                lw.type("full")
                lw.press("Enter")
                lw.wait_for_text("Phone number")
                lw.type("5551234")
                lw.press("Enter")
                lw.wait_for_text("Unable to create file FULL.TEL")
                lw.press("Esc")
                lw.wait_for_text("Linkwell Communications Menu")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_without_a_control_file_the_chooser_appears_and_esc_leaves(self):
        with Linkwell(args=["NOSUCH.SYS"]) as lw:
            lw.wait_for_text("Couldn't find file: NOSUCH.SYS")  # named, so its absence is told
            lw.press("Esc")
            lw.wait_for_text("Choose/Create Control File")
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
