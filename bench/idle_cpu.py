#!/usr/bin/python3
"""Measures what Linkwell costs when idle and to start.

Starts the real binary in a pseudo-terminal, reads its CPU time from
/proc/PID/schedstat (nanoseconds on the CPU) when the first screen is up,
then over 10 seconds at the Communications Menu prompt and 10 seconds at the
Restart/Exit question, and prints the figures.

    /usr/bin/python3 bench/idle_cpu.py [path/to/linkwell]
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
if len(sys.argv) > 1:
    os.environ["LINKWELL_BIN"] = sys.argv[1]

from harness import Linkwell  # noqa: E402

IDLE_SECONDS = 10


def cpu_ms(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0]) / 1e6


def idle_cost(lw):
    lw.pump(0.5)
    before = cpu_ms(lw.child.pid)
    time.sleep(IDLE_SECONDS)
    return cpu_ms(lw.child.pid) - before


with Linkwell(files={"LINKWELL.SYS": "SAY Menu\r\nGOTO ?3\r\n"}) as lw:
    lw.wait_for_row(24, "Help")
    print("start-up to first screen: %.2f ms CPU" % cpu_ms(lw.child.pid))
    print("idle at the menu prompt: %.3f ms CPU in %d s" % (idle_cost(lw), IDLE_SECONDS))

with Linkwell(files={"LINKWELL.SYS": "SAY Hello\r\n"}) as lw:
    lw.wait_for_text("Restart Linkwell")
    print("idle at the Restart/Exit question: %.3f ms CPU in %d s" % (idle_cost(lw), IDLE_SECONDS))
