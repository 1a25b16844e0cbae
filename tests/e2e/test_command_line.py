"""The command line: the options of a Linux program and the control file named
by a DOS name or a path."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import BINARY, Linkwell

MENU = "SAY Menu of %s\r\nGOTO ?3\r\n"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def run(*args):
    """The program with no terminal at all: options must not need one."""
    return subprocess.run([os.path.abspath(BINARY), *args], stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=10)


class Options(unittest.TestCase):
    def test_help_prints_the_usage(self):
        for option in ("--help", "-h"):
            with self.subTest(option):
                result = run(option)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                usage = result.stdout.decode()
                self.assertTrue(usage.startswith("Usage: linkwell [CONTROLFILE] [/B] [/M]\n"))
                for word in ("/M", "/B", "--version", "-V", "LWCOM1", "LWCOM2", "LWLISTEN", "LWPRINT",
                             "LWPATH", "PATH", "COMSPEC", "SHELL", "TERM", "LINKWELL.SYS",
                             "current directory", "data directory", "linkwell(1)"):
                    self.assertIn(word, usage)
                data = os.path.join(os.path.dirname(os.path.abspath(BINARY)), "data")
                self.assertIn(data, usage, "the data directory is named")

    def test_version_prints_the_release_named_in_the_build(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
            release = re.search(r"project\(linkwell VERSION (\d+\.\d+\.\d+)", f.read()).group(1)
        for option in ("--version", "-V"):
            with self.subTest(option):
                result = run(option)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout.decode(), "linkwell %s\n" % release)

    def test_an_unknown_option_is_a_usage_error(self):
        result = run("--frobnicate", "/M")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b"")
        self.assertIn(b"linkwell: unknown option --frobnicate", result.stderr)


class ControlFileArgument(unittest.TestCase):
    def setUp(self):
        self.elsewhere = tempfile.mkdtemp(prefix="lw-e2e-elsewhere-")

    def tearDown(self):
        shutil.rmtree(self.elsewhere, ignore_errors=True)

    def test_a_path_names_the_control_file(self):
        os.makedirs(os.path.join(self.elsewhere, "Scripts"))
        absolute = os.path.join(self.elsewhere, "Scripts", "bbs.sys")
        with open(absolute, "w") as f:
            f.write(MENU % "the absolute path")
        long_relative = "a_directory_with_a_long_name/calls.sys"  # over 31 characters
        self.assertGreater(len(long_relative), 31)
        cases = [
            ([absolute], {}, "the absolute path"),
            ([absolute, "/m"], {}, "the absolute path"),
            ([long_relative], {long_relative: MENU % "the long relative path"}, "the long relative path"),
        ]
        for args, files, shown in cases:
            with self.subTest(args[0]):
                files["LINKWELL.SYS"] = MENU % "the default file"
                with Linkwell(args=args, files=files) as lw:
                    lw.wait_for_text("Menu of")
                    self.assertIn("Menu of " + shown, lw.text())
                    lw.press("Esc")
                    self.assertEqual(lw.wait_exit(), 0)

    def test_a_control_file_that_cannot_be_used_is_reported(self):
        cases = [
            ("a name too long", "/" + "x" * 70 + ".sys", "Invalid filename: /" + "x" * 29, "Menu of the default file"),
            ("wildcards", "*.sys", "Invalid filename: *.sys", "Menu of the default file"),
            ("a missing file", "/nope.sys", "Couldn't find file: /NOPE.SYS", "Choose/Create Control File"),
        ]
        for name, argument, notice, then in cases:
            with self.subTest(name), Linkwell(args=[argument],
                                              files={"LINKWELL.SYS": MENU % "the default file"}) as lw:
                lw.wait_for_text(notice)
                self.assertEqual(lw.row(0).strip(), "Linkwell")
                lw.press("Esc")
                lw.wait_for_text(then)
                lw.press("Esc")
                self.assertEqual(lw.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
