#!/usr/bin/python3
"""Measures a whole call sitting idle: the real binary in a pseudo-terminal
calls a silent host through the built-in modem (a TCP listener on 127.0.0.1
started here, which sends one greeting line and then nothing), and once the
call is online the program is left alone for 10 seconds. Prints the CPU time
of all the program's threads and their wake-ups (context switches) in that
time (voluntary context switches), from /proc/PID/task/*/schedstat and
status; then hangs up with F10. Then, when it is built, build/bench/wake_floor
(a process that does nothing but wake every 3 seconds) is measured the same
way: the floor that the wake-ups alone cost on this machine.

    /usr/bin/python3 bench/online_call_idle.py [path/to/linkwell]
"""
import glob
import os
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
if len(sys.argv) > 1:
    os.environ["LINKWELL_BIN"] = sys.argv[1]

from harness import Linkwell  # noqa: E402

IDLE_SECONDS = 10


def silent_host(listener, stop):
    """Accepts one call, greets it, then reads and drops whatever comes."""
    connection, _ = listener.accept()
    connection.sendall(b"Welcome to the silent host\r\n")
    connection.settimeout(0.5)
    while not stop.is_set():
        try:
            if not connection.recv(4096):
                break
        except socket.timeout:
            pass
    connection.close()


def threads_usage(pid):
    """CPU milliseconds and voluntary context switches (the threads' wake-ups
    from sleep) summed over the process's threads; being preempted by other
    programs is not counted."""
    cpu_ns = 0
    switches = 0
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/schedstat") as f:
                cpu_ns += int(f.read().split()[0])
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return cpu_ns / 1e6, switches


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(1)
port = listener.getsockname()[1]
stop = threading.Event()
host = threading.Thread(target=silent_host, args=(listener, stop), daemon=True)
host.start()

control = "SERVICE  Silent host\r\nNUMBER   127.0.0.1:%d\r\nEND\r\n" % port
with Linkwell(files={"LINKWELL.SYS": control}, env={"LWCOM1": "modem"}) as lw:
    lw.wait_for_text("Welcome to the silent host", timeout=60)
    lw.wait_for_row(0, "Connected to", timeout=10)
    lw.pump(1.0)
    cpu_before, switches_before = threads_usage(lw.child.pid)
    threads = len(glob.glob("/proc/%d/task/*" % lw.child.pid))
    time.sleep(IDLE_SECONDS)
    cpu_after, switches_after = threads_usage(lw.child.pid)
    lw.pump(0.2)
    print("connected call idle for %d s on a silent line (%d threads): %.3f ms CPU, "
          "%.2f wake-ups/s; status line: %s" % (
              IDLE_SECONDS, threads, cpu_after - cpu_before,
              (switches_after - switches_before) / IDLE_SECONDS, lw.row(0).strip()))
    lw.press("F10")
    lw.wait_for_text("Restart Linkwell", timeout=30)
    lw.press("F10")
    lw.wait_exit(timeout=30)
stop.set()
host.join(timeout=5)

floor = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bench", "wake_floor")
if os.path.exists(floor):
    process = subprocess.Popen([floor, str(IDLE_SECONDS + 5)], stdout=subprocess.PIPE)
    process.stdout.readline()
    time.sleep(1.0)
    cpu_before, switches_before = threads_usage(process.pid)
    time.sleep(IDLE_SECONDS)
    cpu_after, switches_after = threads_usage(process.pid)
    process.kill()
    process.wait()
    print("floor: a process that only wakes every 3 s, %d s: %.3f ms CPU, %.2f wake-ups/s" % (
        IDLE_SECONDS, cpu_after - cpu_before, (switches_after - switches_before) / IDLE_SECONDS))
