#!/usr/bin/python3
"""Key-to-screen latency: the real program calls an echo host on loopback
through its built-in modem (a phone-book entry with a plain TCP
connection), and single keys are typed into its terminal one after another;
each is timed from the moment it is written until its echo is on the
program's screen. picocom does the same on a socat pty bridged to the same
kind of echo host. Prints the median, the 99th percentile and the worst.

    /usr/bin/python3 bench/key_latency.py [keys] [path/to/linkwell]

The terminal output is read raw in a tight loop and timestamped as it is
read (keys are written straight to the terminal: pexpect's send would wait
50 ms before each). The echo is the letter in what is left of a read once
control sequences are taken out (a letter can also be a sequence's final
byte): a light model, because feeding pyte while keys are timed made the
measuring side late (a status-line clock update arriving just before an
echo kept it busy for 10-20 ms, counted against the program). pyte is fed
the whole output afterwards and must show every typed letter in order. For
picocom, which writes what it receives as it is, the letter itself in the
bytes is the echo.
"""
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
KEYS = int(sys.argv[1]) if len(sys.argv) > 1 else 200
if len(sys.argv) > 2:
    os.environ["LINKWELL_BIN"] = sys.argv[2]

import pexpect  # noqa: E402
import pyte  # noqa: E402

from harness import Linkwell  # noqa: E402

LETTERS = "abcdefghijklmnopqrstuvwxyz"
# Control sequences, character-set shifts and designations: what is left of
# the program's output without them is the text it draws.
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[78=>]|[\x0e\x0f]")
KEY_LIMIT = 5.0       # seconds to wait for one echo
GAP = 0.02            # seconds between an echo and the next key


ECHO_HOST = r"""
import socket, sys
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(1)
server.settimeout(120)
print(server.getsockname()[1], flush=True)
connection, _ = server.accept()
connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
connection.sendall(b"echo host ready\r\n")
while True:
    data = connection.recv(4096)
    if not data:
        break
    connection.sendall(data)
"""


class EchoHost:
    """A process of its own (so that it never waits for this one) that
    accepts one connection on 127.0.0.1 and sends back every byte at once."""

    def __init__(self):
        self.process = subprocess.Popen([sys.executable, "-c", ECHO_HOST], stdout=subprocess.PIPE)
        self.port = int(self.process.stdout.readline())

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=5)


def read_until(fd, seen, deadline):
    """Reads what the terminal has until seen(data) says the echo is in it;
    answers the time of the read that brought it, or None."""
    while time.monotonic() < deadline:
        readable, _, _ = select.select([fd], [], [], 0.5)
        if not readable:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            return None
        now = time.monotonic()
        if seen(data):
            return now
    return None


def measure(fd, send, seen_for, keys):
    latencies = []
    for i in range(keys):
        letter = LETTERS[i % len(LETTERS)]
        seen = seen_for(letter)
        time.sleep(GAP)
        started = time.monotonic()
        send(letter.encode())
        arrived = read_until(fd, seen, started + KEY_LIMIT)
        if arrived is None:
            print("  key %d (%r): no echo within %.0f s" % (i, letter, KEY_LIMIT))
            continue
        latencies.append(arrived - started)
    return latencies


def report(name, latencies, keys):
    if not latencies:
        print("%-9s no echo came" % name)
        return
    ordered = sorted(latencies)
    p99 = ordered[min(len(ordered) - 1, int(round(0.99 * len(ordered))) - 1)]
    print("%-9s %d of %d keys: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms" % (
        name, len(latencies), keys, statistics.median(ordered) * 1e3, p99 * 1e3, ordered[-1] * 1e3))


def run_linkwell(keys):
    host = EchoHost()
    try:
        files = {"LINKWELL.SYS": "SAY Pick a service\r\nGOTO ?3\r\nLABEL ECH\r\nSERVIC UNIX\r\nNUMBER ECHO\r\n"
                                 "AUTOLO NO\r\nEND\r\n",
                 "LINKWELL.PHN": "ECHO  127.0.0.1:%d  raw\r\n" % host.port}
        with Linkwell(files=files, env={"LWCOM1": "modem", "LWLISTEN": "127.0.0.1:0"}) as lw:
            lw.wait_for_text("Pick a service")
            lw.type("ech")
            lw.press("Enter")
            lw.wait_for_text("echo host ready", timeout=60)
            lw.wait_for_row(24, "HangUp", timeout=10)
            lw.pump(0.5)
            output = bytearray()

            def seen_for(letter):
                def seen(data):
                    output.extend(data)
                    return letter.encode() in ESCAPES.sub(b"", data)
                return seen

            fd = lw.child.child_fd
            latencies = measure(fd, lambda key: os.write(fd, key), seen_for, keys)
            report("linkwell", latencies, keys)
            # The timing is over: the screen model checks the light one.
            lw.stream.feed(bytes(output))
            typed = "".join(LETTERS[i % len(LETTERS)] for i in range(keys))
            shown = "".join(lw.row(r).rstrip() for r in range(1, 24))
            print("%-9s pyte fed afterwards shows the %d letters in order: %s" % (
                "", keys, "yes" if typed in shown else "NO"))
            lw.press("F10")
            lw.wait_for_text("Restart Linkwell", timeout=30)
            lw.press("F10")
            lw.wait_exit(timeout=30)
    finally:
        host.stop()


def run_picocom(keys):
    if shutil.which("picocom") is None:
        print("picocom   not installed; skipped (apt-get install picocom)")
        return
    host = EchoHost()
    directory = tempfile.mkdtemp(prefix="lw-latency-")
    line = os.path.join(directory, "line")
    bridge = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + line, "tcp:127.0.0.1:%d,nodelay" % host.port],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    child = None
    try:
        deadline = time.monotonic() + 10
        while not os.path.exists(line) and time.monotonic() < deadline:
            time.sleep(0.02)
        child = pexpect.spawn("picocom", ["--nolock", line], dimensions=(25, 80))
        child.expect("Terminal ready", timeout=30)
        time.sleep(0.3)
        try:
            child.read_nonblocking(65536, timeout=0.2)  # the greeting, if it came through
        except (pexpect.TIMEOUT, pexpect.EOF):
            pass

        def seen_for(letter):
            return lambda data: letter.encode() in data

        fd = child.child_fd
        latencies = measure(fd, lambda key: os.write(fd, key), seen_for, keys)
        report("picocom", latencies, keys)
    finally:
        if child is not None:
            child.close(force=True)
        bridge.terminate()
        bridge.wait(timeout=5)
        host.stop()
        shutil.rmtree(directory, ignore_errors=True)


def main():
    print("%d single keys, each typed %.0f ms after the echo of the one before; loadavg %s" % (
        KEYS, GAP * 1e3, open("/proc/loadavg").read().split()[0]))
    run_linkwell(KEYS)
    run_picocom(KEYS)


if __name__ == "__main__":
    main()
