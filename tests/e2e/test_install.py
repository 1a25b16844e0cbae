"""The program as installed by cmake --install under a prefix of its own."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BINARY, Linkwell


class InstalledProgram(unittest.TestCase):
    def test_an_installation_under_another_prefix_finds_its_data(self):
        cmake = shutil.which("cmake")
        if cmake is None:
            self.skipTest("no cmake")
        build = os.path.dirname(os.path.abspath(BINARY))
        with tempfile.TemporaryDirectory(prefix="lw-prefix-") as prefix:
            subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            program = os.path.join(prefix, "bin", "linkwell")
            data = os.path.join(prefix, "share", "linkwell")
            self.assertTrue(os.path.exists(os.path.join(data, "UNIX.INC")))
            self.assertTrue(os.path.exists(os.path.join(prefix, "share", "man", "man1", "linkwell.1")))
            # A menu of this installation's own, so no other copy can stand in for it.
            with open(os.path.join(data, "LINKWELL.SYS"), "wb") as f:
                f.write(b"SAY Menu of the installation under the prefix\r\n"
                        b"INCLUDE UNIX.INC\r\nHOLD ?3\r\n")
            with Linkwell(binary=program) as lw:  # an empty working directory
                lw.wait_for_text("Menu of the installation under the prefix")
                self.assertNotIn("not found", lw.text())
                lw.press("Esc")
                self.assertEqual(lw.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
