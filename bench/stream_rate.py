#!/usr/bin/python3
"""How fast a received stream goes through the whole program: 20 MB of text
with ANSI colour, cursor and erase sequences is written as fast as the line
takes it into one end of a socat pseudo-terminal pair whose other end is the
serial line (LWCOM1) of a connected Linkwell session (a direct line, the
ANSI emulation, logging on from the start). The clock runs from the first
byte written until the stream's last line, a marker that occurs nowhere
else, is both on the program's screen and in its logfile. picocom with
--logfile is timed the same way on the same stream, in the same run.

    /usr/bin/python3 bench/stream_rate.py [megabytes] [path/to/linkwell]

With STREAM_RATE_PROFILE set to a command, for example
"perf record -g -o FILE -p {pid}" or "strace -c -f -o FILE -p {pid}", that
command watches the program ({pid}) while it takes the stream.

The measuring side reads the program's terminal raw, in blocks, and looks
for the marker in the bytes: every byte of the marker is a character that
never occurs earlier in the stream, so curses cannot have skipped any of
its cells, and the marker arrives as one run of bytes. The reader's own CPU
time is printed beside each figure, and the pair's own rate (the same
stream, the far end read by cat into /dev/null) is printed as the ceiling.
After the timing, the program's whole terminal output is fed to pyte to
check that the marker is on the screen it draws, and the log is compared
byte for byte with what the capture rules make of the stream.
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
MEGABYTES = float(sys.argv[1]) if len(sys.argv) > 1 else 20
if len(sys.argv) > 2:
    os.environ["LINKWELL_BIN"] = sys.argv[2]

import pexpect  # noqa: E402
import pyte  # noqa: E402

from harness import Linkwell  # noqa: E402
from peers import PtyPair  # noqa: E402

CONTROL = ("SAY Pick a service\r\nGOTO ?3\r\nLABEL DIR\r\nMODEM DIRECT\r\nEMUL ANSI\r\n"
           "LOGGIN ON\r\nEND\r\n")
MARKER = b"#@~END~OF~STREAM~@#"  # '#', '@' and '~' occur nowhere else
TIME_LIMIT = 180                   # seconds, for each program


def ensure_tools():
    missing = [tool for tool in ("picocom", "socat") if shutil.which(tool) is None]
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq"] + missing, check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


class Stream:
    """The received text and the log the capture rules make of it: escape
    sequences are not logged, a tab is logged as the spaces it moves over.
    The column is followed as the screen follows it (the deferred wrap at
    the right margin, cursor addressing), so that the tabs come out right."""

    WORDS = [b"the", b"modem", b"carrier", b"login:", b"password", b"CompuServe", b"mail", b"forum",
             b"message", b"download", b"XMODEM", b"bulletin", b"board", b"sysop"]
    COLOURS = [b"\x1b[1;33;44m", b"\x1b[0m", b"\x1b[32m", b"\x1b[1;37m", b"\x1b[m", b"\x1b[7m",
               b"\x1b[31;40m", b"\x1b[5;36m"]

    def __init__(self, size):
        self.parts = []
        self.log = []
        self.column = 0
        self.length = 0
        state = 0x2545F491
        line = 0
        target = 60
        while self.length < size:
            state ^= (state << 13) & 0xFFFFFFFF
            state ^= state >> 17
            state ^= (state << 5) & 0xFFFFFFFF
            r = state
            kind = r % 16
            before = self.length
            if kind == 0:
                self.sequence(self.COLOURS[(r >> 4) % 8])
            elif kind == 1 and (r >> 4) % 8 == 0:
                row, column = (r >> 8) % 23 + 1, (r >> 16) % 80 + 1
                self.sequence(b"\x1b[%d;%dH\x1b[K" % (row, column))
                self.column = column - 1
            elif kind == 1 and (r >> 4) % 256 == 1:
                self.sequence(b"\x1b[2J")
                self.column = 0
            elif kind == 1 and (r >> 4) % 64 == 2:
                self.sequence(b"\x1b[A")
            elif kind == 1:
                self.tab()
            else:
                self.text(self.WORDS[(r >> 4) % 14] + b" ")
            line += self.length - before
            if line >= target:
                self.text(b"\r\n")
                line = 0
                target = 20 + (r >> 20) % 81
        self.sequence(b"\x1b[0m")
        self.text(b"\r\n" + MARKER + b"\r\n")
        self.data = b"".join(self.parts)
        self.expected_log = b"".join(self.log)
        del self.parts, self.log

    def sequence(self, data):
        self.parts.append(data)
        self.length += len(data)

    def text(self, data):
        self.parts.append(data)
        self.log.append(data)
        self.length += len(data)
        for byte in data:
            if byte == 0x0D:
                self.column = 0
            elif byte == 0x0A:
                if self.column > 79:
                    self.column = 0
            else:
                if self.column > 79:
                    self.column = 0
                self.column += 1

    def tab(self):
        self.parts.append(b"\t")
        self.length += 1
        self.log.append(b" " * (8 - (self.column & 7)))
        self.column += 8 - self.column % 8
        if self.column > 79:
            self.column = 0


def threads_cpu(pid):
    """CPU seconds and sleeps (voluntary context switches) of each of the
    process's threads, by thread name."""
    usage = {}
    for task in sorted(os.listdir("/proc/%d/task" % pid)):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                seconds = int(f.read().split()[0]) / 1e9
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                name = f.read().strip() + "/" + task
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                sleeps = next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))
        except FileNotFoundError:
            continue
        usage[name] = (seconds, sleeps)
    return usage


def cpu_used(before, after):
    return {name: (after[name][0] - before.get(name, (0.0, 0))[0], after[name][1] - before.get(name, (0.0, 0))[1])
            for name in after}


def cpu_seconds_of_thread():
    return time.clock_gettime(time.CLOCK_THREAD_CPUTIME_ID)


class Writer(threading.Thread):
    """Writes the stream into the pair's far end as fast as it takes it, and
    throws away what comes back (the program's XOFF and XON)."""

    def __init__(self, pair, data):
        super().__init__(daemon=True)
        self.pair = pair
        self.data = data
        self.started = None
        self.finished = None
        self.drained = 0
        self.stopping = threading.Event()

    def run(self):
        fd = os.open(self.pair.remote, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        view = memoryview(self.data)
        self.started = time.monotonic()
        at = 0
        while at < len(view) and not self.stopping.is_set():
            readable, writable, _ = select.select([fd], [fd], [], 1)
            if readable:
                self.drained += len(os.read(fd, 4096))
            if writable:
                try:
                    at += os.write(fd, view[at:at + 65536])
                except BlockingIOError:
                    pass
        self.finished = time.monotonic()
        # Draining goes on until the run is over, so the way back never fills.
        while not self.stopping.is_set():
            if select.select([fd], [], [], 0.1)[0]:
                self.drained += len(os.read(fd, 4096))
        os.close(fd)

    def stop(self):
        self.stopping.set()
        self.join(timeout=5)


class Watch:
    """Reads a program's terminal output raw and watches for the marker
    there and in a log file; answers the time each was first seen."""

    def __init__(self, terminal_fd, log_path):
        self.fd = terminal_fd
        self.log_path = log_path
        self.output = bytearray()
        self.reads = 0
        self.cpu = 0.0

    def run(self, writer, deadline):
        cpu_start = cpu_seconds_of_thread()
        tail = b""
        on_screen = None
        in_log = None if self.log_path else 0.0
        last_log_look = 0.0
        while (on_screen is None or in_log is None) and time.monotonic() < deadline:
            readable, _, _ = select.select([self.fd], [], [], 0.002)
            now = time.monotonic()
            if readable:
                try:
                    data = os.read(self.fd, 1 << 16)
                except OSError:
                    break
                self.reads += 1
                self.output += data
                if on_screen is None and MARKER in tail + data:
                    on_screen = now
                tail = data[-len(MARKER):]
            # The log is looked at once the whole stream is on its way (it
            # cannot hold the marker before) and at most every millisecond.
            if in_log is None and writer.finished is not None and now - last_log_look >= 0.001:
                last_log_look = now
                if self.log_has_marker():
                    in_log = time.monotonic()
        self.cpu = cpu_seconds_of_thread() - cpu_start
        return on_screen, in_log

    def log_has_marker(self):
        try:
            with open(self.log_path, "rb") as f:
                f.seek(0, os.SEEK_END)
                size = f.tell()
                f.seek(max(0, size - 4096))
                return MARKER in f.read()
        except FileNotFoundError:
            return False

    def drain(self, seconds):
        """Reads whatever more the program draws for a while."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            readable, _, _ = select.select([self.fd], [], [], 0.05)
            if readable:
                try:
                    self.output += os.read(self.fd, 1 << 16)
                except OSError:
                    return


def report(name, stream, started, on_screen, in_log, watch, cpu):
    if on_screen is None or in_log is None:
        print("%-9s did not finish: marker on screen %s, in log %s" % (
            name, on_screen is not None, in_log is not None))
        return None
    seconds = max(on_screen, in_log) - started
    rate = len(stream.data) / 1e6 / seconds
    print("%-9s %6.1f MB/s  (%.2f s; screen at %.2f s, log at %.2f s; measuring side: %d reads, "
          "%.2f s CPU = %.0f%% of the time)" % (
              name, rate, seconds, on_screen - started, in_log - started, watch.reads, watch.cpu,
              100 * watch.cpu / seconds))
    total = sum(used for used, _ in cpu.values())
    print("%-9s program CPU %.2f s (%.0f MB per CPU second); by thread: %s" % (
        "", total, len(stream.data) / 1e6 / total if total else 0,
        ", ".join("%s %.2f s, %d sleeps" % (thread, used, sleeps)
                  for thread, (used, sleeps) in sorted(cpu.items()) if used >= 0.005)))
    return rate


def pair_ceiling(stream):
    """The socat pair alone, its line read by head until the whole stream
    has come through: the ceiling of either figure."""
    pair = PtyPair()
    try:
        line = os.open(pair.line, os.O_RDWR | os.O_NOCTTY)
        sink = subprocess.Popen(["sh", "-c", "stty raw -echo; exec head -c %d > /dev/null" % len(stream.data)],
                                stdin=line)
        os.close(line)
        time.sleep(0.3)
        fd = os.open(pair.remote, os.O_WRONLY | os.O_NOCTTY)
        started = time.monotonic()
        view = memoryview(stream.data)
        at = 0
        while at < len(view):
            at += os.write(fd, view[at:at + 65536])
        sink.wait(timeout=TIME_LIMIT)
        seconds = time.monotonic() - started
        os.close(fd)
        print("%-9s %6.1f MB/s  (the pty pair alone, its line read by head)" % (
            "socat", len(stream.data) / 1e6 / seconds))
    finally:
        pair.close()


def reader_ceiling(stream):
    """The measuring side alone: cat writes the stream into a terminal as
    fast as it goes and the same watch reads it, until the marker."""
    directory = tempfile.mkdtemp(prefix="lw-ceiling-")
    path = os.path.join(directory, "stream")
    with open(path, "wb") as f:
        f.write(stream.data)
    child = pexpect.spawn("sh", ["-c", "stty raw -echo; read go; exec cat \"$0\"", path], dimensions=(25, 80))
    try:
        time.sleep(0.3)
        watch = Watch(child.child_fd, None)
        started = time.monotonic()
        child.send(b"\n")
        on_screen, _ = watch.run(None, started + TIME_LIMIT)
        if on_screen is None:
            print("%-9s the marker never came" % "ceiling")
            return
        seconds = on_screen - started
        print("%-9s %6.1f MB/s  (cat into a terminal, read by the measuring side: %d reads, %.2f s CPU = %.0f%% "
              "of the time)" % ("reader", len(stream.data) / 1e6 / seconds, watch.reads, watch.cpu,
                                100 * watch.cpu / seconds))
    finally:
        child.close(force=True)
        shutil.rmtree(directory, ignore_errors=True)


def check_log(name, log, stream):
    expected = stream.expected_log
    if log[:len(expected)] == expected:
        print("%-9s log: the stream's text whole (%d bytes) and %d bytes after it" % (
            name, len(expected), len(log) - len(expected)))
        return True
    at = next((i for i in range(min(len(log), len(expected))) if log[i] != expected[i]),
              min(len(log), len(expected)))
    print("%-9s log DIFFERS from the expected text at byte %d of %d (log has %d bytes): %r / expected %r" % (
        name, at, len(expected), len(log), log[max(0, at - 40):at + 40],
        expected[max(0, at - 40):at + 40]))
    return False


def start_profiler(pid):
    """With STREAM_RATE_PROFILE set, its command ({pid} replaced by the
    program's) watches the program while it takes the stream, and is
    stopped with SIGINT."""
    command = os.environ.get("STREAM_RATE_PROFILE")
    if not command:
        return None
    profiler = subprocess.Popen(command.replace("{pid}", str(pid)).split(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return profiler


def stop_profiler(profiler):
    if profiler is not None:
        profiler.send_signal(signal.SIGINT)
        profiler.wait(timeout=30)


def run_linkwell(stream):
    pair = PtyPair()
    try:
        with Linkwell(files={"LINKWELL.SYS": CONTROL}, env={"LWCOM1": pair.line}) as lw:
            lw.go_online("dir")
            lw.wait_for_row(0, "Log ON", timeout=5)
            lw.pump(0.5)
            log_path = os.path.join(lw.workdir, "LINKWELL.$$$")
            watch = Watch(lw.child.child_fd, log_path)
            profiler = start_profiler(lw.child.pid)
            writer = Writer(pair, stream.data)
            cpu_before = threads_cpu(lw.child.pid)
            writer.start()
            while writer.started is None:
                time.sleep(0.0005)
            on_screen, in_log = watch.run(writer, time.monotonic() + TIME_LIMIT)
            cpu = cpu_used(cpu_before, threads_cpu(lw.child.pid))
            rate = report("linkwell", stream, writer.started, on_screen, in_log, watch, cpu)
            stop_profiler(profiler)
            watch.drain(0.5)
            # The timing is over: now the whole output through a real screen model.
            screen = pyte.Screen(80, 25)
            pyte.ByteStream(screen).feed(bytes(watch.output))
            rows = [screen.display[r] for r in range(25)]
            shown = any(MARKER.decode() in row for row in rows)
            print("%-9s terminal output %.1f MB; pyte fed afterwards shows the marker: %s" % (
                "", len(watch.output) / 1e6, "yes" if shown else "NO"))
            lw.stream.feed(bytes(watch.output))
            lw.press("F10")
            lw.wait_for_text("Restart Linkwell", timeout=60)
            lw.press("F10")
            lw.wait_exit(timeout=30)
            writer.stop()
            with open(os.path.join(lw.workdir, "LINKWELL.LOG"), "rb") as f:
                log = f.read()
            check_log("linkwell", log, stream)
            return rate
    finally:
        pair.close()


def run_picocom(stream):
    pair = PtyPair()
    directory = tempfile.mkdtemp(prefix="lw-picocom-")
    log_path = os.path.join(directory, "picocom.log")
    child = pexpect.spawn("picocom", ["--quiet", "--nolock", "--logfile", log_path, pair.line],
                          dimensions=(25, 80), env=dict(os.environ, TERM="screen-256color"))
    try:
        time.sleep(1.0)
        try:
            child.read_nonblocking(1 << 16, timeout=0.2)
        except (pexpect.TIMEOUT, pexpect.EOF):
            pass
        watch = Watch(child.child_fd, log_path)
        writer = Writer(pair, stream.data)
        cpu_before = threads_cpu(child.pid)
        writer.start()
        while writer.started is None:
            time.sleep(0.0005)
        on_screen, in_log = watch.run(writer, time.monotonic() + TIME_LIMIT)
        cpu = cpu_used(cpu_before, threads_cpu(child.pid))
        rate = report("picocom", stream, writer.started, on_screen, in_log, watch, cpu)
        print("%-9s terminal output %.1f MB" % ("", len(watch.output) / 1e6))
        writer.stop()
        child.kill(signal.SIGTERM)
        child.close(force=True)
        with open(log_path, "rb") as f:
            log = f.read()
        # picocom logs the bytes as received, sequences and all.
        print("%-9s log: %s" % ("", "the stream whole" if log == stream.data else
                                "%d bytes, not the stream (%d bytes)" % (len(log), len(stream.data))))
        return rate
    finally:
        if child.isalive():
            child.terminate(force=True)
        pair.close()
        shutil.rmtree(directory, ignore_errors=True)


def main():
    ensure_tools()
    stream = Stream(int(MEGABYTES * 1e6))
    print("stream: %.1f MB, the log of it %.1f MB; loadavg %s" % (
        len(stream.data) / 1e6, len(stream.expected_log) / 1e6, open("/proc/loadavg").read().split()[0]))
    pair_ceiling(stream)
    reader_ceiling(stream)
    linkwell = run_linkwell(stream)
    picocom = run_picocom(stream)
    if linkwell and picocom:
        print("linkwell / picocom: %.2f" % (linkwell / picocom))


if __name__ == "__main__":
    main()
