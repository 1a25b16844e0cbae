#!/usr/bin/python3
"""Measures the file transfers of the real binary, all on this machine.

XMODEM, 1 MiB of random data over a socat pseudo-terminal pair, the program
on one end with a direct line (its COM1), lrzsz or a second copy of the
program on the other:
  - sx to rx and to rx -c, lrzsz against itself (the baseline);
  - sx to the program, with the checksum and with CRC (PROTOC XMCRC);
  - the program to rx and to rx -c;
  - the program to a second copy of itself, with CRC.
CIS A, 1 MiB between two copies of the program on loopback, one answering as
service LNKW, the other calling it through the built-in modem and sending
with Set 2 F4.
Text send, a 1 MB text file with Set 2 F4, no line delay (LINEDE 0) and a
remote that never holds it back, read on the far end of a socat pair.

Each transfer is checked byte for byte on the receiving side (XMODEM may add
0x1A padding, at most one block).

rx empties its input after every ACK it sends: a frame that comes back
before it has done so is lost, and rx waits out its time-out (5 seconds and
one more) before it asks again. rx's own report (-vv) says when each block
came; the time between two blocks that is longer than half a second is
counted as such a stall, and each rx figure is shown with its retries and
with the rate over the time without its stalls. rx also empties its output
as it ends, which may swallow its ACK of the EOT; the program, which waits
for that ACK without a time limit, is then stopped with F10 (the file rx
wrote is still checked).

Every run is bounded in time; peers are started here and talk only on
loopback or pseudo-terminals. socat and lrzsz are installed with apt-get when
missing.

    /usr/bin/python3 bench/transfer_rates.py [--runs N] [path/to/linkwell]
"""
import argparse
import os
import random
import re
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

SIZE = 1 << 20             # XMODEM and CIS A: 1 MiB
TEXT_SIZE = 1000 * 1000    # text send: 1 MB
TRANSFER_LIMIT = 180       # seconds allowed for one transfer
STALL = 0.5                # seconds between two blocks at rx that count as a stall
XMODEM_PAD = 0x1A


def ensure_peers():
    """socat and lrzsz, installed as scripts/setup installs them."""
    if all(shutil.which(tool) for tool in ("socat", "sx", "rx")):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=environment)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "socat", "lrzsz"], check=True, env=environment)


parser = argparse.ArgumentParser(description="File-transfer rates of the program.")
parser.add_argument("--runs", type=int, default=3, help="runs of each figure (default 3)")
parser.add_argument("binary", nargs="?", help="the program (default build/linkwell)")
options = parser.parse_args()
if options.binary:
    os.environ["LINKWELL_BIN"] = options.binary
ensure_peers()

import pexpect  # noqa: E402
from harness import Linkwell  # noqa: E402
from peers import PtyPair  # noqa: E402

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\n"
           "LABEL SUM\r\nMODEM DIRECT\r\nEND\r\n"
           "LABEL CRC\r\nMODEM DIRECT\r\nPROTOC XMCRC\r\nEND\r\n"
           "LABEL TXT\r\nMODEM DIRECT\r\nLINEDE 0\r\nEND\r\n")


class Failed(Exception):
    pass


class Figure:
    """One run's result: the rate, and for rx its retries and stalls."""

    def __init__(self, rate, retries=None, net_rate=None, note=None):
        self.rate = rate
        self.retries = retries
        self.net_rate = net_rate
        self.note = note


def drain(copies, other_fds=(), timeout=0.01):
    """Waits up to timeout for output from the copies, or for other_fds to
    become readable, and feeds what each copy wrote to its screen model; a
    copy whose output is not read stops, blocked on its terminal."""
    by_fd = {lw.child.child_fd: lw for lw in copies}
    ready, _, _ = select.select(list(by_fd) + list(other_fds), [], [], timeout)
    for fd in ready:
        lw = by_fd.get(fd)
        if lw is None:
            continue
        try:
            data = lw.child.read_nonblocking(65536, timeout=0)
        except (pexpect.TIMEOUT, pexpect.EOF):
            continue
        lw.output += data
        lw.stream.feed(data)


def wait_until(predicate, copies, limit, what, other_fds=()):
    deadline = time.monotonic() + limit
    while not predicate():
        if time.monotonic() > deadline:
            raise Failed("timed out waiting for " + what)
        drain(copies, other_fds)


def pause(copies, seconds):
    until = time.monotonic() + seconds
    wait_until(lambda: time.monotonic() >= until, copies, seconds + 1, "a pause")


def wait_process(process, copies, limit, what):
    wait_until(lambda: process.poll() is not None, copies, limit, what)
    return process.returncode


def online(line, label, files=None):
    lw = Linkwell(files=dict(files or {}, **{"LINKWELL.SYS": CONTROL}), env={"LWCOM1": line})
    lw.go_online(label)
    lw.press("F2")
    lw.wait_for_row(24, "XM Rec")
    return lw


def ask_for_file(lw, key, prompt, name):
    lw.press(key)
    lw.wait_for_text(prompt)
    lw.type(name)
    lw.press("Enter")


def lrzsz(path, command, directory, stderr=subprocess.DEVNULL):
    """rx or sx on a pseudo-terminal: it talks on its standard input and output."""
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    try:
        return subprocess.Popen(command, stdin=fd, stdout=fd, cwd=directory, stderr=stderr)
    finally:
        os.close(fd)


def stop(processes):
    """Peers still running once their transfer is over are ended (sx may
    wait on after rx has gone)."""
    for process in processes:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()


class RxReport(threading.Thread):
    """rx's report on its standard error (-vv), read as it comes: when each
    block arrived, and the retries."""

    def __init__(self, process):
        super().__init__(daemon=True)
        self.process = process
        self.block_times = []
        self.retries = 0

    def run(self):
        pending = b""
        while True:
            chunk = os.read(self.process.stderr.fileno(), 4096)
            if not chunk:
                return
            now = time.monotonic()
            pending += chunk
            *lines, pending = re.split(rb"[\r\n]", pending)
            for line in lines:
                if line.startswith(b"Blocks received"):
                    self.block_times.append(now)
                elif line.startswith(b"Retry"):
                    self.retries += 1

    def stalled(self):
        gaps = (later - earlier for earlier, later in zip(self.block_times, self.block_times[1:]))
        return sum(gap for gap in gaps if gap > STALL)


def start_rx(line, crc, directory):
    rx = lrzsz(line, ["rx", "-vv"] + (["-c"] if crc else []) + ["IN.BIN"], directory, subprocess.PIPE)
    report = RxReport(rx)
    report.start()
    return rx, report


def rx_figure(seconds, report):
    report.join(timeout=5)
    stalled = report.stalled()
    return Figure(kib_per_second(SIZE, seconds), report.retries, kib_per_second(SIZE, seconds - stalled))


def check_xmodem(received, data):
    """The data whole, then at most one block of padding."""
    if received[:len(data)] != data:
        raise Failed("the received file differs from the one sent")
    padding = received[len(data):]
    if len(padding) > 128 or any(byte != XMODEM_PAD for byte in padding):
        raise Failed("the received file ends with %d bytes that are not padding" % len(padding))


def check_file(path, data):
    with open(path, "rb") as f:
        check_xmodem(f.read(), data)


def kib_per_second(size, seconds):
    return size / 1024 / seconds


def baseline(crc):
    """sx to rx on one socat pair. sx starts first and waits for rx's
    request; the figure runs from rx's start to its end."""
    work = tempfile.mkdtemp(prefix="lw-bench-")
    pair = PtyPair()
    peers = []
    try:
        data = os.urandom(SIZE)
        with open(os.path.join(work, "DATA.BIN"), "wb") as f:
            f.write(data)
        os.makedirs(os.path.join(work, "in"))
        peers.append(lrzsz(pair.line, ["sx", "DATA.BIN"], work))
        time.sleep(0.5)
        started = time.monotonic()
        rx, report = start_rx(pair.remote, crc, os.path.join(work, "in"))
        peers.append(rx)
        if wait_process(rx, (), TRANSFER_LIMIT, "rx") != 0:
            raise Failed("rx failed")
        seconds = time.monotonic() - started
        check_file(os.path.join(work, "in", "IN.BIN"), data)
        return rx_figure(seconds, report)
    finally:
        stop(peers)
        pair.close()
        shutil.rmtree(work, ignore_errors=True)


def linkwell_receives(crc):
    """sx to the program: it is asked for a file, purges the line for a
    second and sends its first request; sx starts after that, so the figure
    counts only the transfer, up to sx's end."""
    pair = PtyPair()
    sx = None
    try:
        with online(pair.line, "CRC" if crc else "SUM") as lw:
            source = os.path.join(lw.workdir, "src")
            os.makedirs(source)
            data = os.urandom(SIZE)
            with open(os.path.join(source, "DATA.BIN"), "wb") as f:
                f.write(data)
            ask_for_file(lw, "F5", "File to receive", "GOT.BIN")
            wait_until(lambda: "Receiving" in lw.row(0), [lw], 10, "the receive")
            pause([lw], 1.5)
            started = time.monotonic()
            sx = lrzsz(pair.remote, ["sx", "DATA.BIN"], source)
            if wait_process(sx, [lw], TRANSFER_LIMIT, "sx") != 0:
                raise Failed("sx failed")
            seconds = time.monotonic() - started
            wait_until(lambda: "Transfer completed" in lw.text(), [lw], 30, "the end of the receive")
            check_file(os.path.join(lw.workdir, "GOT.BIN"), data)
            lw.press("Esc")
            return Figure(kib_per_second(SIZE, seconds))
    finally:
        stop([sx])
        pair.close()


def linkwell_sends(crc):
    """The program to rx: the program waits for the receiver's request; the
    figure runs from rx's start to its end."""
    pair = PtyPair()
    rx = None
    try:
        with online(pair.line, "SUM") as lw:
            target = os.path.join(lw.workdir, "dst")
            os.makedirs(target)
            data = os.urandom(SIZE)
            lw.write_file("OUT.BIN", data)
            ask_for_file(lw, "F6", "File to send", "OUT.BIN")
            wait_until(lambda: "Sending" in lw.row(0), [lw], 10, "the send")
            started = time.monotonic()
            rx, report = start_rx(pair.remote, crc, target)
            if wait_process(rx, [lw], TRANSFER_LIMIT, "rx") != 0:
                raise Failed("rx failed")
            seconds = time.monotonic() - started
            figure = rx_figure(seconds, report)
            try:
                wait_until(lambda: "Transfer completed" in lw.text(), [lw], 5, "the end of the send")
            except Failed:
                lw.press("F10")
                wait_until(lambda: "NOT completed" in lw.text(), [lw], 10, "the end after F10")
                figure.note = "EOT's ACK lost, F10"
            check_file(os.path.join(target, "IN.BIN"), data)
            lw.press("Esc")
            return figure
    finally:
        stop([rx])
        pair.close()


def linkwell_to_linkwell():
    """Two copies on the two ends of one socat pair, the receiver asking
    with CRC: from the first block the sender shows to the file standing
    under its name at the receiver."""
    pair = PtyPair()
    try:
        data = os.urandom(SIZE)
        with online(pair.line, "SUM", {"OUT.BIN": data}) as sender, online(pair.remote, "CRC") as receiver:
            copies = [sender, receiver]
            ask_for_file(sender, "F6", "File to send", "OUT.BIN")
            ask_for_file(receiver, "F5", "File to receive", "GOT.BIN")
            wait_until(lambda: "Record" in sender.row(0), copies, 10, "the first block")
            started = time.monotonic()
            target = os.path.join(receiver.workdir, "GOT.BIN")
            wait_until(lambda: os.path.exists(target), copies, TRANSFER_LIMIT, "the received file")
            seconds = time.monotonic() - started
            wait_until(lambda: all("Transfer completed" in lw.text() for lw in copies), copies, 30,
                       "the end on both sides")
            check_file(target, data)
            return Figure(kib_per_second(SIZE, seconds))
    finally:
        pair.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def cis_a():
    """Two copies: the caller sends PAPER.BIN to the answering copy, from the
    Enter that starts it to the file standing under its own name there."""
    port = free_port()
    data = os.urandom(SIZE)
    answer = "SAY Pick\r\nGOTO ?3\r\nLABEL ANS\r\nSERVIC LNKW\r\nMODEM ANSWER\r\nEND\r\n"
    call = "SAY Pick\r\nGOTO ?3\r\nLABEL LNK\r\nSERVIC LNKW\r\nNUMBER 127.0.0.1:%d\r\nEND\r\n" % port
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
        copies = [host, caller]
        target = os.path.join(host.workdir, "PAPER.BIN")
        started = time.monotonic()
        caller.child.send(b"\r")
        wait_until(lambda: os.path.exists(target), copies, TRANSFER_LIMIT, "the file on the answering side")
        seconds = time.monotonic() - started
        wait_until(lambda: "completed" in caller.text(), copies, 30, "the end on the sending side")
        with open(target, "rb") as f:
            if f.read() != data:
                raise Failed("the file received by CIS A differs from the one sent")
        return Figure(kib_per_second(SIZE, seconds))


def text_file():
    """Printable lines of 20 to 79 characters ending in CR LF: no tabs, no
    dots, nothing the document reader changes."""
    rng = random.Random()
    alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,;:!?()-+="
    lines = []
    size = 0
    while size < TEXT_SIZE:
        line = "".join(rng.choices(alphabet, k=rng.randint(20, 79))) + "\r\n"
        lines.append(line)
        size += len(line)
    text = "".join(lines)[:TEXT_SIZE - 2].rstrip("\r\n")
    text += "z" * (TEXT_SIZE - 2 - len(text)) + "\r\n"
    return text.encode("ascii")


def text_send():
    """The program types a 1 MB file to the far end of the pair. The entry
    names no service, which makes it a standard interactive one: the line
    feeds stay behind (the remote makes its own after each CR) and a CR ends
    the send. The figure runs from the Enter that starts it to the last byte
    read on the far end."""
    pair = PtyPair()
    try:
        text = text_file()
        with online(pair.line, "TXT", {"LETTER.TXT": text}) as lw:
            expected = text.replace(b"\n", b"") + b"\r"
            lw.press("F4")
            lw.wait_for_text("File to send")
            lw.type("LETTER.TXT")
            received = bytearray()

            def read_remote():
                try:
                    received.extend(os.read(pair.fd, 65536))
                except BlockingIOError:
                    pass
                return len(received) >= len(expected)

            started = time.monotonic()
            lw.child.send(b"\r")
            try:
                wait_until(read_remote, [lw], TRANSFER_LIMIT, "the text on the far end", [pair.fd])
            except Failed:
                raise Failed("only %d of %d bytes reached the far end; status line: %s"
                             % (len(received), len(expected), lw.row(0).strip()))
            seconds = time.monotonic() - started
            if bytes(received) != expected:
                raise Failed("the far end received other text than the file")
            return Figure(TEXT_SIZE / 1000 / seconds)
    finally:
        pair.close()


FIGURES = [
    ("XMODEM sx -> rx, checksum (lrzsz baseline)", "KiB/s", lambda: baseline(False)),
    ("XMODEM sx -> rx -c, CRC (lrzsz baseline)", "KiB/s", lambda: baseline(True)),
    ("XMODEM sx -> Linkwell, checksum", "KiB/s", lambda: linkwell_receives(False)),
    ("XMODEM sx -> Linkwell, CRC (PROTOC XMCRC)", "KiB/s", lambda: linkwell_receives(True)),
    ("XMODEM Linkwell -> rx, checksum", "KiB/s", lambda: linkwell_sends(False)),
    ("XMODEM Linkwell -> rx -c, CRC", "KiB/s", lambda: linkwell_sends(True)),
    ("XMODEM Linkwell -> Linkwell, CRC", "KiB/s", linkwell_to_linkwell),
    ("CIS A Linkwell -> Linkwell, built-in modem", "KiB/s", cis_a),
    ("text send, LINEDE 0, no pacing", "KB/s", text_send),
]


def describe(name, unit, figures, failures):
    rates = [figure.rate for figure in figures]
    line = "%-44s " % name
    if not rates:
        return line + "no figure (%s)" % "; ".join(failures)
    line += "median %5.0f %-5s runs: %s" % (statistics.median(rates), unit, ", ".join("%.0f" % r for r in rates))
    if any(figure.retries is not None for figure in figures):
        line += "; rx retries: %s; without rx's stalls: %s" % (
            ", ".join(str(figure.retries) for figure in figures),
            ", ".join("%.0f" % figure.net_rate for figure in figures))
    notes = [figure.note for figure in figures if figure.note] + ["failed: " + failure for failure in failures]
    if notes:
        line += "  (%s)" % "; ".join(notes)
    return line


print("1 MiB for XMODEM and CIS A, 1 MB of text; %d runs each; rates as measured" % options.runs)
for name, unit, measure in FIGURES:
    figures = []
    failures = []
    for _ in range(options.runs):
        try:
            figures.append(measure())
        except (Failed, AssertionError) as problem:
            failures.append(str(problem).splitlines()[0])
    print(describe(name, unit, figures, failures), flush=True)
