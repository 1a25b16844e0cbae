"""XMODEM through the real program against lrzsz on a socat pty pair: a
direct line, so the program is online at once."""
import os
import subprocess
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = "SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nMODEM DIRECT\r\nEND\r\n"
SOH, EOT, ACK, NAK, CAN = 0x01, 0x04, 0x06, 0x15, 0x18


def read_byte(pair, wanted, seconds):
    """The first of the wanted bytes the program sends within the time, or None."""
    got = pair.read(seconds, until=lambda received: any(byte in wanted for byte in received))
    return next((byte for byte in got if byte in wanted), None)


def send_checksum_blocks(pair, data):
    """A scripted XMODEM sender: answers the receiver's NAK with the blocks
    of data (checksum mode), each once it has the ACK of the one before."""
    if read_byte(pair, (NAK,), 20) is None:
        raise AssertionError("the receiver never asked for the first block")
    for number, start in enumerate(range(0, len(data), 128), 1):
        block = data[start:start + 128]
        os.write(pair.fd, bytes([SOH, number, 255 - number]) + block + bytes([sum(block) % 256]))
        if read_byte(pair, (ACK,), 10) is None:
            raise AssertionError("block %d was not acknowledged" % number)


def online(pair):
    """The program on the direct line, showing the second key set."""
    lw = Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line})
    lw.go_online("dir")
    lw.press("F2")
    lw.wait_for_row(24, "XM Rec")
    return lw


class XmodemWithLrzsz(unittest.TestCase):
    def peer(self, pair, command, workdir):
        # lrzsz talks on its standard input and output: both are the remote end.
        fd = os.open(pair.remote, os.O_RDWR | os.O_NOCTTY)
        try:
            return subprocess.Popen(command, stdin=fd, stdout=fd, stderr=subprocess.DEVNULL, cwd=workdir)
        finally:
            os.close(fd)

    def receive_from_sx(self, options, data):
        """What the program writes to GOT.BIN when sx sends data with the options."""
        pair = PtyPair()
        try:
            with online(pair) as lw:
                source = os.path.join(lw.workdir, "src")
                os.makedirs(source)
                with open(os.path.join(source, "DATA.BIN"), "wb") as f:
                    f.write(data)
                lw.press("F5")
                lw.wait_for_text("File to receive")
                lw.type("GOT.BIN")
                lw.press("Enter")
                sx = self.peer(pair, ["sx"] + options + ["DATA.BIN"], source)
                self.assertEqual(sx.wait(timeout=60), 0)
                lw.wait_for_text("Transfer completed", timeout=30)
                with open(os.path.join(lw.workdir, "GOT.BIN"), "rb") as f:
                    return f.read()
        finally:
            pair.close()

    def test_a_file_sent_by_sx_is_received_whole(self):
        data = bytes((i * 7 + 3) % 256 for i in range(3000))  # not a multiple of 128
        received = self.receive_from_sx([], data)
        self.assertEqual(received[:len(data)], data)
        self.assertLess(len(received) - len(data), 128)
        self.assertTrue(all(b == 0x1A for b in received[len(data):]))

    def test_a_file_sent_by_sx_in_blocks_of_1024_is_received_whole(self):
        data = bytes((i * 11 + 5) % 256 for i in range(3000))  # not a multiple of 1024
        received = self.receive_from_sx(["-k"], data)
        self.assertEqual(received, data + b"\x1a" * 72)

    def test_a_file_sent_with_crc_is_received_whole_by_rx(self):
        data = bytes((i * 13 + 1) % 256 for i in range(2000))
        pair = PtyPair()
        try:
            with online(pair) as lw:
                target = os.path.join(lw.workdir, "dst")
                os.makedirs(target)
                lw.write_file("OUT.BIN", data)
                lw.press("F6")
                lw.wait_for_text("File to send")
                lw.type("OUT.BIN")
                lw.press("Enter")
                rx = self.peer(pair, ["rx", "-c", "IN.BIN"], target)
                self.assertEqual(rx.wait(timeout=60), 0)
                with open(os.path.join(target, "IN.BIN"), "rb") as f:
                    received = f.read()
                self.assertEqual(received[:len(data)], data)
                self.assertLess(len(received) - len(data), 128)
        finally:
            pair.close()


class SenderVanishes(unittest.TestCase):
    """The sender stops after three blocks; F10 ends the receive at once with
    "File Transfer NOT completed", no file is left under either name, and the
    session goes on."""

    def start_receive(self, pair, lw):
        lw.press("F5")
        lw.wait_for_text("File to receive")
        lw.type("GOT.BIN")
        lw.press("Enter")
        lw.wait_for_row(0, "Receiving: GOT.BIN")
        send_checksum_blocks(pair, bytes(range(256)) + bytes(128))
        lw.wait_for_row(0, "Record 3")
        self.assertEqual(sorted(n for n in os.listdir(lw.workdir) if n.startswith("GOT")), ["GOT.$$$"],
                         "the blocks go to a work file until the transfer completes")

    def cancel_and_look(self, lw):
        lw.press("F10")
        lw.wait_for_text("File Transfer NOT completed", timeout=5)
        lw.press("Esc")
        lw.wait_for(lambda: "NOT completed" not in lw.text(), timeout=5, what="the notice closed")
        lw.wait_for_row(24, "XM Rec")
        self.assertIn("Direct Connect", lw.row(0))
        self.assertEqual(sorted(n for n in os.listdir(lw.workdir) if n.startswith("GOT")), [])

    def test_a_sender_that_goes_silent(self):
        pair = PtyPair()
        try:
            with online(pair) as lw:
                self.start_receive(pair, lw)
                self.cancel_and_look(lw)
                self.assertEqual(read_byte(pair, (CAN,), 5), CAN, "the sender is told with CAN")
                os.write(pair.fd, b"still connected\r\n")
                lw.wait_for_text("still connected")
                lw.type("k")
                self.assertEqual(read_byte(pair, (ord("k"),), 5), ord("k"))
        finally:
            pair.close()

    def test_a_line_that_is_lost(self):
        pair = PtyPair()
        try:
            with online(pair) as lw:
                self.start_receive(pair, lw)
                pair.process.terminate()  # the other end of the line is gone
                pair.process.wait(timeout=5)
                lw.pump(0.5)
                self.cancel_and_look(lw)
                lw.press("F10")
                lw.wait_for_text("Restart Linkwell", timeout=10)
                lw.press("F10")
                self.assertEqual(lw.wait_exit(), 0)
        finally:
            pair.close()

if __name__ == "__main__":
    unittest.main()
