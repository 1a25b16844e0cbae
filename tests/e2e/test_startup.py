"""Start-up, the pass loop's Restart/Exit question, colours and terminal size."""
import time
import unittest

from harness import Linkwell

MENU = "SAY Pick a service\r\nGOTO ?3\r\n"
# Blank lines first: the Restart/Exit window covers rows 1 to 5.
NO_QUESTION = "SAY\r\n" * 6 + "SAY Hello from the script\r\n"


class StartupScreen(unittest.TestCase):
    def test_title_centred_in_status_colour_and_menu_bar(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            title = lw.row(0)
            self.assertEqual(title.strip(), "Linkwell")
            self.assertEqual(title.index("Linkwell"), (80 - len("Linkwell")) // 2)
            cell = lw.cell(0, title.index("L"))
            self.assertEqual((cell.fg, cell.bg), ("cyan", "blue"))
            self.assertIn("Pick a service", lw.text())
            bar = lw.row(24)
            for label in ("F1", "Help", "Other", "Go online", "10", "Exit"):
                self.assertIn(label, bar)
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_lower_case_m_switch_forces_monochrome(self):
        with Linkwell(args=["/m"], files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            cell = lw.cell(0, lw.row(0).index("L"))
            self.assertEqual((cell.fg, cell.bg), ("black", "white"))
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)


class RestartOrExit(unittest.TestCase):
    def test_f1_starts_a_new_pass_and_f10_exits(self):
        with Linkwell(files={"LINKWELL.SYS": NO_QUESTION}) as lw:
            # The script sets no number: the call stops at the missing-number list.
            lw.wait_for_text("That phone number is missing")
            lw.press("Esc")
            lw.wait_for_text("Restart Linkwell")
            self.assertIn("Hello from the script", lw.text())
            lw.press("Enter", "F5")  # ignored at the question
            lw.pump(0.3)
            self.assertIn("Restart Linkwell", lw.text())
            # A new pass runs the control file from its top again.
            lw.write_file("LINKWELL.SYS", NO_QUESTION.replace("Hello from the script", "Second pass"))
            lw.press("F1")
            lw.wait_for_text("That phone number is missing")
            lw.press("Esc")
            lw.wait_for_text("Restart Linkwell")
            self.assertIn("Second pass", lw.text())
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)
            during, after = lw.split_at_screen_end()
            self.assertIn(b"Leaving Linkwell", during)
            self.assertIn(b"Leaving Linkwell", after)


class Robustness(unittest.TestCase):
    def test_unexpected_keys_at_the_menu_are_harmless(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            # Arrows, paging keys, Alt-letters, F11/F12, control bytes, a stray escape sequence.
            lw.type("\x1b[A\x1b[B\x1b[5~\x1b[6~\x1bx\x1b[23~\x1b[24~\x01\x02\x7f\x1b[99;99q")
            lw.pump(0.5)
            self.assertTrue(lw.child.isalive())
            self.assertIn("Pick a service", lw.text())
            lw.press("F10")
            self.assertEqual(lw.wait_exit(), 0)

    def test_a_closed_terminal_ends_the_program(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            lw.child.close(force=False)  # hangs up the terminal
            self.assertFalse(lw.child.isalive())
            self.assertIsNotNone(lw.child.exitstatus if lw.child.signalstatus is None
                                 else lw.child.signalstatus)


class FunctionKeysWithoutFunctionKeys(unittest.TestCase):
    def test_esc_and_a_digit_stand_for_the_function_keys(self):
        with Linkwell(files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_row(24, "Help")
            lw.type("\x1b")
            time.sleep(0.1)
            lw.type("1")  # F1: help
            lw.wait_for_text("Using Linkwell")
            lw.press("Esc")
            lw.wait_for_text("Pick a service")
            lw.type("\x1bv")  # Alt-V: the version line
            lw.wait_for_row(0, "Version")
            lw.type("x")
            lw.wait_for_row(0, "Linkwell")
            lw.type("\x1b")
            time.sleep(0.1)
            lw.type("0")  # F10: leave
            self.assertEqual(lw.wait_exit(), 0)


class TerminalSize(unittest.TestCase):
    def test_small_terminal_shows_message_until_enlarged(self):
        with Linkwell(rows=20, columns=60, files={"LINKWELL.SYS": MENU}) as lw:
            lw.wait_for_text("80x25")
            self.assertTrue(lw.child.isalive())
            lw.resize(25, 80)
            lw.wait_for_row(24, "Help")
            self.assertEqual(lw.row(0).strip(), "Linkwell")
            self.assertIn("Pick a service", lw.text())
            lw.press("Esc")
            self.assertEqual(lw.wait_exit(), 0)

    def test_esc_or_f10_leave_while_the_terminal_is_too_small(self):
        for keys in (["Esc"], ["F10"]):
            with self.subTest(keys[0]), Linkwell(rows=20, columns=60, files={"LINKWELL.SYS": MENU}) as lw:
                lw.wait_for_text("80x25")
                lw.type("q")
                lw.pump(0.4)
                self.assertTrue(lw.child.isalive(), "other keys do nothing")
                lw.press(*keys)
                self.assertEqual(lw.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
