"""Peers for end-to-end calls, all on this machine: a Hayes modem simulated on
a socat pseudo-terminal pair, and a scripted host on a loopback TCP port.

Every peer records what it received, answers from a script, and stops by
itself when the test is done with it (or after its time limit).
"""
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240


class PtyPair:
    """Two linked pseudo-terminals made by socat: `line` is given to the
    program as its serial port (LWCOM1), the test reads and writes `remote`."""

    def __init__(self):
        self.directory = tempfile.mkdtemp(prefix="lw-pty-")
        self.line = os.path.join(self.directory, "com1")
        self.remote = os.path.join(self.directory, "remote")
        self.process = subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=" + self.line, "pty,raw,echo=0,link=" + self.remote],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not (os.path.exists(self.line) and os.path.exists(self.remote)):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("socat did not make the pseudo-terminal pair")
            time.sleep(0.02)
        self.fd = os.open(self.remote, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)

    def read(self, seconds, until=None):
        """What the program sends within the time, or as soon as
        until(received so far) is true."""
        got = bytearray()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                got += os.read(self.fd, 4096)
                if until and until(got):
                    break
            except BlockingIOError:
                time.sleep(0.01)
        return bytes(got)

    def close(self):
        os.close(self.fd)
        self.process.terminate()
        self.process.wait(timeout=5)
        shutil.rmtree(self.directory, ignore_errors=True)


class HayesModem(threading.Thread):
    """A Hayes modem on the remote end of a PtyPair. It echoes commands,
    answers OK to each AT command line, and answers a dial command with the
    next of `dial_results` ("CONNECT 2400", "BUSY", or None for silence).
    Once connected, `online(data)` is called with what the program sends and
    may return bytes for the remote system to answer; "+++" after a second of
    silence returns to command mode. A dial's result comes `dial_seconds`
    after the command."""

    def __init__(self, pair, dial_results=("CONNECT 2400",), online=None, limit=120, dial_seconds=0.3):
        super().__init__(daemon=True)
        self.pair = pair
        self.dial_results = list(dial_results)
        self.online_handler = online or (lambda data: b"")
        self.received = bytearray()   # every byte the program sent
        self.commands = []            # the command lines, as text
        self.connected = False
        self.limit = limit
        self.dial_seconds = dial_seconds
        self.stopping = False
        self.lock = threading.Lock()

    def send(self, data):
        os.write(self.pair.fd, data)

    def run(self):
        line = bytearray()
        last_byte = time.monotonic()
        pluses = 0
        deadline = time.monotonic() + self.limit
        while not self.stopping and time.monotonic() < deadline:
            try:
                data = os.read(self.pair.fd, 4096)
            except BlockingIOError:
                time.sleep(0.01)
                continue
            except OSError:
                time.sleep(0.01)
                continue
            now = time.monotonic()
            with self.lock:
                self.received += data
            if self.connected:
                if data == b"+++" or (pluses and data.strip(b"+") == b""):
                    pluses += data.count(b"+")
                    if pluses >= 3 and now - last_byte >= 0.9:
                        time.sleep(1.0)
                        self.connected = False
                        pluses = 0
                        self.send(b"\r\nOK\r\n")
                    last_byte = now
                    continue
                pluses = 0
                last_byte = now
                answer = self.online_handler(bytes(data))
                if answer:
                    self.send(answer)
                continue
            last_byte = now
            self.send(data)  # echo, as ATE1
            for byte in data:
                if byte in (0x0D,):
                    self.command(line.decode("latin-1").strip())
                    line.clear()
                elif byte != 0x0A:
                    line.append(byte)

    def command(self, text):
        if not text.upper().startswith("AT"):
            return
        self.commands.append(text)
        upper = text.upper()
        if upper.startswith("ATD"):
            result = self.dial_results.pop(0) if self.dial_results else None
            if result is None:
                return
            time.sleep(self.dial_seconds)
            self.send(("\r\n%s\r\n" % result).encode())
            self.connected = result.startswith("CONNECT")
            return
        self.send(b"\r\nOK\r\n")

    def sent_text(self):
        with self.lock:
            return bytes(self.received).decode("latin-1")

    def stop(self):
        self.stopping = True
        self.join(timeout=5)


class ScriptedHost(threading.Thread):
    """A host on a loopback TCP port that accepts one caller and runs a
    script of (prompt to send, seconds to wait for an answer line) steps,
    then echoes. `telnet` makes it open with binary-mode negotiation."""

    def __init__(self, steps=(), telnet=True, limit=60, echo=True):
        super().__init__(daemon=True)
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.server.settimeout(limit)
        self.port = self.server.getsockname()[1]
        self.steps = list(steps)
        self.telnet = telnet
        self.echo = echo
        self.limit = limit
        self.received = bytearray()  # what the caller sent, telnet commands included
        self.answers = []            # the answer lines, telnet commands removed
        self.connection = None
        self.stopping = False

    def address(self):
        return "127.0.0.1:%d" % self.port

    def run(self):
        try:
            self.connection, _ = self.server.accept()
        except OSError:
            return
        self.connection.settimeout(0.05)
        if self.telnet:
            self.connection.sendall(bytes([IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 3]))
        deadline = time.monotonic() + self.limit
        for prompt, seconds in self.steps:
            self.connection.sendall(prompt)
            self.answers.append(self._read_line(min(deadline, time.monotonic() + seconds)))
        while not self.stopping and time.monotonic() < deadline:
            data = self._read(deadline)
            if data is None:
                break
            if data and self.echo:
                self.connection.sendall(data)

    def _read(self, deadline):
        while time.monotonic() < deadline and not self.stopping:
            try:
                data = self.connection.recv(4096)
            except socket.timeout:
                continue
            except OSError:
                return None
            if not data:
                return None
            self.received += data
            return data
        return b""

    def _read_line(self, deadline):
        line = bytearray()
        while time.monotonic() < deadline:
            data = self._read(deadline)
            if data is None:
                break
            line += strip_telnet(data)
            if b"\r" in line:
                break
        return bytes(line)

    def send(self, data):
        self.connection.sendall(data)

    def stop(self):
        self.stopping = True
        if self.connection:
            self.connection.close()
        self.server.close()
        self.join(timeout=5)


def strip_telnet(data):
    """The data bytes of a telnet stream: commands and negotiations removed,
    IAC IAC made one 0xFF."""
    out = bytearray()
    i = 0
    while i < len(data):
        byte = data[i]
        if byte != IAC:
            out.append(byte)
            i += 1
            continue
        if i + 1 >= len(data):
            break
        command = data[i + 1]
        if command == IAC:
            out.append(IAC)
            i += 2
        elif command in (DO, DONT, WILL, WONT):
            i += 3
        elif command == SB:
            end = data.find(bytes([IAC, SE]), i)
            i = len(data) if end < 0 else end + 2
        else:
            i += 2
    return bytes(out)
