"""A hostile CIS A host on a direct line (service LNKW): it starts a transfer
with SI and asks for the program's own control file, or sends a file over it.
Neither happens without the user's answer."""
import os
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = "SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nSERVIC LNKW\r\nMODEM DIRECT\r\nEND\r\n"
SI, ESC, SOH, ETX, DLE, NAK = 0x0F, 0x1B, 0x01, 0x03, 0x10, 0x15


def checksum_step(checksum, byte):
    rotated = ((checksum << 1) | (checksum >> 7)) & 0xFF
    total = rotated + byte
    return (total + (total >> 8)) & 0xFF


def masked(byte):
    return bytes([DLE, byte | 0x40]) if byte < 0x20 else bytes([byte])


def packet(sequence, body):
    """SOH, the sequence character, the body masked, ETX and the checksum."""
    checksum = 0
    for byte in bytes([sequence]) + body:
        checksum = checksum_step(checksum, byte)
    return bytes([SOH, sequence]) + b"".join(masked(b) for b in body) + bytes([ETX]) + masked(checksum)


def transfer(direction, name):
    """SI, ESC A and the header of a transfer of the named file."""
    return bytes([SI, ESC]) + b"A" + packet(ord("1"), direction + b"B" + name)


def online(pair):
    lw = Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line})
    lw.go_online("dir")
    return lw


class HostileHost(unittest.TestCase):
    def test_a_file_the_host_asks_for_goes_only_when_the_user_says_yes(self):
        pair = PtyPair()
        try:
            with online(pair) as lw:
                os.write(pair.fd, transfer(b"U", b"LINKWELL.SYS"))
                lw.wait_for_text("Send LINKWELL.SYS to the other system?")
                self.assertEqual(pair.read(0.5), b"", "nothing goes out before the answer")
                lw.type("n")
                answer = pair.read(5, until=lambda got: NAK in got)
                self.assertEqual(answer, bytes([NAK]))
                lw.wait_for_row(24, "HangUp")
                self.assertIn("Direct Connect", lw.row(0))
                self.assertNotIn("Couldn't find file", lw.text())
        finally:
            pair.close()

    def test_a_file_the_host_sends_replaces_one_here_only_when_the_user_says_yes(self):
        pair = PtyPair()
        try:
            with online(pair) as lw:
                os.write(pair.fd, transfer(b"D", b"linkwell.sys"))
                lw.wait_for_text("LINKWELL.SYS already exists.  Overwrite?")
                lw.type("n")
                answer = pair.read(5, until=lambda got: NAK in got)
                self.assertEqual(answer, bytes([NAK]), "the header is refused")
                lw.wait_for_row(24, "HangUp")
                with open(os.path.join(lw.workdir, "LINKWELL.SYS"), "rb") as f:
                    self.assertEqual(f.read(), CONTROL.encode())
                self.assertEqual(sorted(os.listdir(lw.workdir)), ["LINKWELL.SYS"])
        finally:
            pair.close()


if __name__ == "__main__":
    unittest.main()
