"""XMODEM through the real program against lrzsz on a socat pty pair: a
direct line, so the program is online at once."""
import os
import subprocess
import unittest

from harness import Linkwell
from peers import PtyPair

CONTROL = "SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nMODEM DIRECT\r\nEND\r\n"


class XmodemWithLrzsz(unittest.TestCase):
    def online(self, pair, workdir=None):
        lw = Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line})
        lw.wait_for_text("Pick a service")
        lw.type("dir")
        lw.press("Enter")
        lw.wait_for_row(24, "HangUp", timeout=20)
        lw.press("F2")
        lw.wait_for_row(24, "XM Rec")
        return lw

    def peer(self, pair, command, workdir):
        # lrzsz talks on its standard input and output: both are the remote end.
        fd = os.open(pair.remote, os.O_RDWR | os.O_NOCTTY)
        try:
            return subprocess.Popen(command, stdin=fd, stdout=fd, stderr=subprocess.DEVNULL, cwd=workdir)
        finally:
            os.close(fd)

    def test_a_file_sent_by_sx_is_received_whole(self):
        data = bytes((i * 7 + 3) % 256 for i in range(3000))  # not a multiple of 128
        pair = PtyPair()
        try:
            with self.online(pair) as lw:
                source = os.path.join(lw.workdir, "src")
                os.makedirs(source)
                with open(os.path.join(source, "DATA.BIN"), "wb") as f:
                    f.write(data)
                lw.press("F5")
                lw.wait_for_text("File to receive")
                lw.type("GOT.BIN")
                lw.press("Enter")
                sx = self.peer(pair, ["sx", "DATA.BIN"], source)
                self.assertEqual(sx.wait(timeout=60), 0)
                lw.wait_for(lambda: os.path.exists(os.path.join(lw.workdir, "GOT.BIN")), timeout=30,
                            what="the received file")
                lw.pump(1)
                with open(os.path.join(lw.workdir, "GOT.BIN"), "rb") as f:
                    received = f.read()
                self.assertEqual(received[:len(data)], data)
                self.assertLess(len(received) - len(data), 128)
                self.assertTrue(all(b == 0x1A for b in received[len(data):]))
        finally:
            pair.close()

    def test_a_file_sent_with_crc_is_received_whole_by_rx(self):
        data = bytes((i * 13 + 1) % 256 for i in range(2000))
        pair = PtyPair()
        try:
            with self.online(pair) as lw:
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
