"""Two copies of the program on loopback: one answers as service LNKW, the
other calls it and sends a file with Set 2 F4 by CIS A."""
import os
import socket
import unittest

from harness import Linkwell


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class TwoCopies(unittest.TestCase):
    def test_a_file_sent_by_cis_a_arrives_whole(self):
        port = free_port()
        data = bytes((i * 31 + 5) % 256 for i in range(5000))
        answer = "SAY Pick\r\nGOTO ?3\r\nLABEL ANS\r\nSERVIC LNKW\r\nMODEM ANSWER\r\nEND\r\n"
        call = ("SAY Pick\r\nGOTO ?3\r\nLABEL LNK\r\nSERVIC LNKW\r\nNUMBER 127.0.0.1:%d\r\nEND\r\n" % port)
        with Linkwell(files={"LINKWELL.SYS": answer},
                      env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:%d" % port}) as host, \
             Linkwell(files={"LINKWELL.SYS": call, "PAPER.BIN": data},
                      env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as caller:
            host.wait_for_text("Pick")
            host.type("ans")
            host.press("Enter")
            host.wait_for_text("Ready to answer calls", timeout=20)
            caller.wait_for_text("Pick")
            caller.type("lnk")
            caller.press("Enter")
            caller.wait_for_row(24, "HangUp", timeout=30)
            host.wait_for_text("CONNECT", timeout=20)
            caller.press("F2")
            caller.wait_for_row(24, "Send")
            caller.press("F4")
            caller.wait_for_text("File", timeout=10)
            caller.type("PAPER.BIN")
            caller.press("Enter")
            caller.wait_for_text("other system", timeout=10)
            caller.press("Enter")
            target = os.path.join(host.workdir, "PAPER.BIN")
            host.wait_for(lambda: os.path.exists(target), timeout=60, what="the file on the answering side")
            caller.wait_for_text("completed", timeout=30)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), data)
            self.assertFalse(os.path.exists(os.path.join(host.workdir, "PAPER.$$$")))
