"""A hostile CIS A host on a direct line (service LNKW): it starts a transfer
with SI and asks for the program's own control file, or sends a file over it.
Neither happens without the user's answer."""
import contextlib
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


@contextlib.contextmanager
def answered_no(header, question):
    """The program on the direct line; the host sends the header, the user
    answers the question with No. Yields the program, once the call's key bar
    is back, and every byte the program sent to the host."""
    pair = PtyPair()
    try:
        with Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line}) as lw:
            lw.go_online("dir")
            os.write(pair.fd, header)
            lw.wait_for_text(question)
            sent = pair.read(0.5)
            lw.type("n")
            sent += pair.read(5, until=lambda got: NAK in got)
            lw.wait_for_row(24, "HangUp")
            yield lw, sent
    finally:
        pair.close()


class HostileHost(unittest.TestCase):
    def test_a_file_the_host_asks_for_goes_only_when_the_user_says_yes(self):
        with answered_no(transfer(b"U", b"LINKWELL.SYS"), "Send LINKWELL.SYS to the other system?") as (lw, sent):
            self.assertEqual(sent, bytes([NAK]), "nothing goes out but the refusal")
            self.assertIn("Direct Connect", lw.row(0))
            self.assertNotIn("Couldn't find file", lw.text())

    def test_a_file_the_host_sends_replaces_one_here_only_when_the_user_says_yes(self):
        with answered_no(transfer(b"D", b"linkwell.sys"), "LINKWELL.SYS already exists.  Overwrite?") as (lw, sent):
            self.assertEqual(sent, bytes([NAK]), "the header is refused")
            with open(os.path.join(lw.workdir, "LINKWELL.SYS"), "rb") as f:
                self.assertEqual(f.read(), CONTROL.encode())
            # The call's log is open under its work name; the refused file's
            # own work file, under another free name, is gone.
            self.assertEqual(sorted(os.listdir(lw.workdir)), ["LINKWELL.$$$", "LINKWELL.SYS"])


if __name__ == "__main__":
    unittest.main()
