"""Flow control through the real program: the remote is held back while the
program is away from the line (a help page), the built-in modem holds it by
not reading rather than by XON/XOFF, typing waits while the line takes
nothing, and the program's own terminal is no serial port."""
import os
import socket
import threading
import time
import unittest

from harness import Linkwell
from peers import HayesModem, PtyPair, ScriptedHost, strip_telnet

XON, XOFF = 0x11, 0x13


def control_file(number, extra=""):
    return ("SAY Pick a service\r\nGOTO ?3\r\n"
            "LABEL UNX\r\nSERVIC UNIX\r\nNUMBER %s\r\nAUTOLO NO\r\n%sEND\r\n" % (number, extra))


def write_all(fd, data, seconds=10):
    deadline = time.monotonic() + seconds
    while data and time.monotonic() < deadline:
        try:
            data = data[os.write(fd, data):]
        except BlockingIOError:
            time.sleep(0.01)
    if data:
        raise AssertionError("the line took no more")


def paste(lw, data, chunk=4096):
    """Types data as a terminal paste delivers it, reading the screen meanwhile
    so that the program never waits on its own output."""
    for start in range(0, len(data), chunk):
        lw.child.send(data[start:start + chunk])
        lw.pump(0.01)


def send_patiently(connection, data, seconds=240):
    """sendall for a socket with a short timeout, through the times the
    program holds the connection back."""
    view = memoryview(data)
    deadline = time.monotonic() + seconds
    while view and time.monotonic() < deadline:
        try:
            view = view[connection.send(view):]
        except socket.timeout:
            continue


def discard_output(lw, seconds=0.1):
    """Reads what the program writes to its terminal without showing it."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            lw.child.read_nonblocking(65536, timeout=0.02)
        except Exception:  # a timeout, or the end of the program
            pass


def log_ends_with(path, tail):
    try:
        with open(path, "rb") as f:
            f.seek(max(0, os.path.getsize(path) - len(tail)))
            return f.read() == tail
    except OSError:
        return False


def close_help(lw):
    """Esc through the help pages back to the session."""
    for _ in range(4):
        lw.press("Esc")
        try:
            lw.wait_for_row(24, "HangUp", timeout=2)
            return
        except AssertionError:
            continue
    raise AssertionError("help did not close:\n" + lw.text())


class HeldWhileAway(unittest.TestCase):
    def test_the_remote_is_held_back_while_a_help_page_is_open_and_let_go_after(self):
        pair = PtyPair()
        modem = HayesModem(pair, dial_results=("CONNECT 2400",))
        modem.start()

        def received():
            with modem.lock:
                return bytes(modem.received)
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file("5551234")}, env={"LWCOM1": pair.line}) as lw:
                lw.go_online("unx")
                lw.press("F1")
                lw.wait_for_text("Esc")
                help_page = lw.text()
                start = len(received())
                write_all(pair.fd, b"x" * 4500)  # past the ring's mark of 3700
                lw.wait_for(lambda: XOFF in received()[start:], timeout=10, what="XOFF while the help page is open")
                lw.pump()
                self.assertEqual(lw.text(), help_page, "still in the help page")
                self.assertEqual(received()[start:], b"\x13")
                close_help(lw)
                lw.wait_for(lambda: XON in received()[start:], timeout=10, what="XON once the ring drains")
                self.assertEqual(received()[start:], b"\x13\x11")
                self.assertEqual(lw.hang_up_and_leave(), 0)
        finally:
            modem.stop()
            pair.close()


class BuiltInModemHoldsByNotReading(unittest.TestCase):
    def test_a_flood_during_a_help_page_brings_no_xon_or_xoff_into_the_connection(self):
        lines = b"".join(b"line %06d of the flood, some text to fill it out\r\n" % n for n in range(100000))
        host = ScriptedHost(steps=[], telnet=True, echo=False, limit=300)
        host.start()
        try:
            with Linkwell(files={"LINKWELL.SYS": control_file(host.address(), "LOGGIN ON\r\n")},
                          env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
                lw.wait_for_text("Pick a service")
                lw.type("unx")
                lw.press("Enter")
                lw.wait_for(lambda: host.connection is not None, timeout=30, what="the call")
                host.send(b"ready\r\n")
                lw.wait_for_row(24, "HangUp")
                lw.press("F1")
                lw.wait_for_text("Esc")
                sender = threading.Thread(target=send_patiently, args=(host.connection, lines), daemon=True)
                sender.start()
                time.sleep(3)
                close_help(lw)
                # The screen is not followed through the flood (that would
                # measure the screen model); the logfile shows its end.
                work_file = os.path.join(lw.workdir, "LINKWELL.$$$")
                deadline = time.monotonic() + 240
                while not log_ends_with(work_file, lines[-60:]) and time.monotonic() < deadline:
                    discard_output(lw)
                self.assertFalse(sender.is_alive(), "the remote could not send the flood")
                self.assertTrue(log_ends_with(work_file, lines[-60:]), "the flood did not all arrive")
                flow = [b for b in strip_telnet(bytes(host.received)) if b in (XON, XOFF)]
                self.assertEqual(flow, [], "XON or XOFF went into the connection")

                lw.type("\x13\x11typed\r")
                lw.wait_for(lambda: strip_telnet(bytes(host.received)).endswith(b"typed\r"), timeout=10,
                            what="the typed line at the host")
                self.assertEqual(strip_telnet(bytes(host.received)), b"\x13\x11typed\r",
                                 "Ctrl-S and Ctrl-Q typed go through as typed")
                self.assertEqual(lw.hang_up_and_leave(), 0)
                with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as log:
                    self.assertIn(lines, log.read())
        finally:
            host.stop()


class TypingWhileTheLineIsHeld(unittest.TestCase):
    def test_a_paste_waits_for_a_far_end_that_is_not_reading_and_arrives_whole(self):
        pair = PtyPair()
        try:
            script = "SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nSERVIC UNIX\r\nMODEM DIRECT\r\nEND\r\n"
            with Linkwell(files={"LINKWELL.SYS": script}, env={"LWCOM1": pair.line}) as lw:
                lw.go_online("dir")
                text = b"".join(b"pasted line %05d, forty thousand bytes\r" % n for n in range(1000))
                self.assertEqual(len(text), 40000)
                paste(lw, text)
                # F2 behind the paste: once its key bar shows, the program
                # has taken every pasted key, with nobody reading the far end
                # (which holds some 30 KB) meanwhile.
                lw.press("F2")
                lw.wait_for_row(24, "ShoFil", timeout=60)
                got = pair.read(60, until=lambda got: len(got) >= len(text))
                got += pair.read(0.5)
                self.assertEqual(len(got), len(text))
                self.assertTrue(got == text, "the paste arrived changed")

                # More than the line and the queue hold: the queue fills,
                # the bell rings, the status line says so, F10 still acts.
                lw.output.clear()
                paste(lw, b"z" * 150000)
                lw.wait_for_row(0, "Typing held", timeout=30)
                self.assertIn(b"\x07", bytes(lw.output))
                self.assertEqual(lw.hang_up_and_leave(), 0)
        finally:
            pair.close()


class OwnTerminalIsNoPort(unittest.TestCase):
    def test_the_programs_own_terminal_is_refused_as_the_line(self):
        for path in ("/dev/tty", "/dev/stdin"):
            with self.subTest(path=path):
                with Linkwell(files={"LINKWELL.SYS": control_file("5551234")}, env={"LWCOM1": path}) as lw:
                    lw.wait_for_text("Pick a service")
                    lw.type("unx")
                    lw.press("Enter")
                    lw.wait_for_text("No serial port, or wrong port name", timeout=20)
                    self.assertIn("the terminal this program runs on", lw.text())


if __name__ == "__main__":
    unittest.main()
