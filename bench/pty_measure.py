#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures the two programs on an 80x25 pseudo-terminal.

- bytes the terminal receives per frame once the picture is steady
  (popsim-frame, where only the generation number changes; goal <= 64);
- CPU (user + sys) per generation of popsim at about 40,000 individuals, and
  the share of a core it takes while running (goal < 2 %);
- CPU while the program waits for a key: the key wait before the first frame,
  a paused run, the end screen (goal: nothing measurable in 5 s).

Usage: bench/pty_measure.py [--build DIR] [--seconds S]
The programs are taken from DIR/apps (default: build/release).
"""

import argparse
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import sys
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "e2e", "fixtures")
ROWS, COLUMNS = 25, 80
TICKS = os.sysconf("SC_CLK_TCK")
# The terminal type the programs are told they run on.
TERM = "xterm-256color"


class Screen:
    """Just enough of a terminal to read the screen back: cursor addressing
    and moves, erasing, inserting and deleting characters, CR/LF/BS and UTF-8
    text; every other sequence is skipped."""

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = 0
        self.col = 0
        self.pending = b""

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        n = len(data)
        while i < n:
            b = data[i]
            if b == 0x1B:
                if i + 1 >= n:
                    self.pending = data[i:]
                    return
                if data[i + 1] == ord("["):
                    m = re.compile(rb"\x1b\[([0-9;?>=]*)([ -/]*)([@-~])").match(data, i)
                    if not m:
                        self.pending = data[i:]
                        return
                    self.csi(m.group(1), m.group(3))
                    i = m.end()
                    continue
                if data[i + 1] == ord("]"):  # OSC up to BEL or ST
                    end = data.find(b"\x07", i)
                    st = data.find(b"\x1b\\", i)
                    ends = [e for e in (end, st) if e >= 0]
                    if not ends:
                        self.pending = data[i:]
                        return
                    e = min(ends)
                    i = e + (1 if e == end else 2)
                    continue
                i += 2 if data[i + 1] not in b"()" else 3
                continue
            if b == 0x0D:
                self.col = 0
            elif b == 0x0A:
                self.row = min(self.row + 1, ROWS - 1)
            elif b == 0x08:
                self.col = max(self.col - 1, 0)
            elif b >= 0x20:
                length = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + length > n:
                    self.pending = data[i:]
                    return
                ch = data[i:i + length].decode("utf-8", "replace")
                if self.col < COLUMNS:
                    self.cells[self.row][self.col] = ch
                self.col += 1
                i += length
                continue
            i += 1

    def csi(self, params, final):
        nums = [int(p) if p.isdigit() else 0 for p in params.lstrip(b"?>=").split(b";")] or [0]
        first = nums[0] or 1
        if final in (b"H", b"f"):
            self.row = min(max(first, 1), ROWS) - 1
            col = nums[1] if len(nums) > 1 and nums[1] else 1
            self.col = min(col, COLUMNS) - 1
        elif final == b"G":
            self.col = min(first, COLUMNS) - 1
        elif final == b"d":
            self.row = min(first, ROWS) - 1
        elif final == b"C":
            self.col = min(self.col + first, COLUMNS - 1)
        elif final == b"D":
            self.col = max(self.col - first, 0)
        elif final == b"A":
            self.row = max(self.row - first, 0)
        elif final == b"B":
            self.row = min(self.row + first, ROWS - 1)
        elif final == b"J" and nums[0] == 2:
            self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        elif final == b"K":
            mode = nums[0]
            lo, hi = {0: (self.col, COLUMNS), 1: (0, self.col + 1), 2: (0, COLUMNS)}.get(mode, (0, 0))
            for c in range(lo, hi):
                self.cells[self.row][c] = " "
        elif final == b"@":
            line = self.cells[self.row]
            n = min(first, COLUMNS - self.col)
            line[self.col:] = [" "] * n + line[self.col:COLUMNS - n]
        elif final == b"P":
            line = self.cells[self.row]
            n = min(first, COLUMNS - self.col)
            line[self.col:] = line[self.col + n:] + [" "] * n
        elif final == b"X":
            for c in range(self.col, min(self.col + first, COLUMNS)):
                self.cells[self.row][c] = " "

    def line(self, r):
        return "".join(self.cells[r - 1]).rstrip()


class Run:
    def __init__(self, program, fixture, fixtures=FIXTURES):
        program = os.path.abspath(program)
        self.dir = os.path.join("/tmp", "popsim-bench-%d" % os.getpid())
        os.makedirs(self.dir, exist_ok=True)
        with open(os.path.join(fixtures, fixture), "rb") as f, \
                open(os.path.join(self.dir, fixture), "wb") as g:
            g.write(f.read())
        self.fixture = fixture
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.pid = os.fork()
        if self.pid == 0:
            os.close(self.master)
            os.login_tty(slave)
            os.chdir(self.dir)
            try:
                os.execve(program, [program], {"LANG": "C.UTF-8", "TERM": TERM})
            finally:
                os._exit(127)
        self.slave = slave
        self.screen = Screen()
        self.received = 0

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            r, _, _ = select.select([self.master], [], [], left)
            if r:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    break
                self.received += len(data)
                self.screen.feed(data)
                self.answer(data)

    def answer(self, data):
        # Queries a terminal answers: cursor position and device attributes.
        if b"\x1b[6n" in data:
            os.write(self.master, b"\x1b[%d;%dR" % (self.screen.row + 1, self.screen.col + 1))
        if b"\x1b[c" in data or b"\x1b[0c" in data:
            os.write(self.master, b"\x1b[?62;22c")

    def wait_text(self, text, timeout=5.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if any(text in self.screen.line(r) for r in range(1, ROWS + 1)):
                return True
            self.pump(0.02)
        raise RuntimeError("never showed %r" % text)

    def type(self, data):
        os.write(self.master, data)
        self.pump(0.01)

    def generation(self):
        m = re.search(r"\(T:(\d+),", self.screen.line(1))
        return int(m.group(1)) if m else None

    def cpu(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime

    def cpu_ns(self):
        with open("/proc/%d/schedstat" % self.pid) as f:
            return int(f.read().split()[0])

    def start(self):
        self.wait_text("Fájlnév")
        self.type(self.fixture.encode() + b"\r")
        self.wait_text("Szülési")
        self.pump(0.2)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)
        shutil.rmtree(self.dir, ignore_errors=True)


def measure_running(run, seconds):
    """Lets the run go for `seconds`; returns (generations, bytes, cpu s, wall s)."""
    run.type(b"p")  # pause to read a settled generation number
    run.pump(0.3)
    t0 = run.generation()
    bytes0 = run.received
    cpu0 = run.cpu()
    wall0 = time.monotonic()
    run.type(b"r")
    run.pump(seconds)
    run.type(b"p")
    wall1 = time.monotonic()
    cpu1 = run.cpu()
    run.pump(0.3)
    t1 = run.generation()
    if t0 is None or t1 is None:
        raise RuntimeError("no generation number on row 1: %r" % run.screen.line(1))
    return t1 - t0, run.received - bytes0, cpu1 - cpu0, wall1 - wall0


def idle_cpu(run, seconds):
    """CPU seconds by utime+stime ticks, and the scheduler's nanosecond count."""
    cpu0, ns0 = run.cpu(), run.cpu_ns()
    run.pump(seconds)
    return run.cpu() - cpu0, run.cpu_ns() - ns0


def idle_row(program, what, figures, seconds):
    ticks, ns = figures
    return (program, what, "%.3f s in %.0f s (%d us on CPU)" % (ticks, seconds, ns // 1000), "0",
            ticks * TICKS < 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    popsim = os.path.join(args.build, "apps", "popsim")
    frame = os.path.join(args.build, "apps", "popsim-frame")
    rows = []

    # popsim-frame: the picture stands still, only T changes.
    run = Run(frame, "frame120.txt")
    try:
        run.start()
        rows.append(idle_row("popsim-frame", "CPU waiting for the first key", idle_cpu(run, args.seconds),
                             args.seconds))
        run.type(b"x")
        run.pump(1.0)  # let the picture settle
        gens, sent, cpu, wall = measure_running(run, args.seconds)
        # The pause and resume keys add a frame or two of their own; spread
        # over the whole window they count against the figure.
        per_frame = sent / max(gens, 1)
        rows.append(("popsim-frame", "bytes per frame (steady)", "%.1f (%d frames)" % (per_frame, gens),
                     "<= 64", per_frame <= 64))
        rows.append(("popsim-frame", "frame period", "%.1f ms" % (1000 * wall / max(gens, 1)), "~50", True))
        rows.append(idle_row("popsim-frame", "CPU while paused", idle_cpu(run, args.seconds), args.seconds))
    finally:
        run.close()

    # popsim at a steady 40,000 individuals.
    run = Run(popsim, "steady40k.txt")
    try:
        run.start()
        run.type(b"x")
        run.pump(1.0)
        gens, sent, cpu, wall = measure_running(run, args.seconds)
        share = cpu / wall
        m = re.search(r"N:\s*(\d+)\)", run.screen.line(1))
        rows.append(("popsim 40k", "individuals (heading's N)", m.group(1) if m else "?", "~40000",
                     bool(m) and 35000 <= int(m.group(1)) < 50000))
        rows.append(("popsim 40k", "CPU per generation", "%.2f ms (%d generations)" % (1000 * cpu / max(gens, 1), gens),
                     "", True))
        rows.append(("popsim 40k", "CPU share while running", "%.2f %%" % (100 * share), "< 2 %", share < 0.02))
        rows.append(("popsim 40k", "frame period", "%.1f ms" % (1000 * wall / max(gens, 1)), "~50", True))
        rows.append(("popsim 40k", "bytes per frame", "%.1f" % (sent / max(gens, 1)), "", True))
        rows.append(idle_row("popsim 40k", "CPU while paused", idle_cpu(run, args.seconds), args.seconds))
        run.type(b"\x1b")
        run.pump(0.3)  # the deciding Esc: the run ends, the last frame waits for a key
        rows.append(idle_row("popsim 40k", "CPU before the end screen", idle_cpu(run, args.seconds), args.seconds))
        run.type(b"k")
        run.wait_text("Ráunás.")
        rows.append(idle_row("popsim 40k", "CPU on the end screen", idle_cpu(run, args.seconds), args.seconds))
    finally:
        run.close()

    widths = [max(len(str(r[i])) for r in rows + [("program", "measure", "figure", "goal")]) for i in range(4)]
    header = ("program", "measure", "figure", "goal")
    print("  ".join(h.ljust(w) for h, w in zip(header, widths)) + "  met")
    for r in rows:
        print("  ".join(str(v).ljust(w) for v, w in zip(r[:4], widths)) + "  " + ("yes" if r[4] else "NO"))
    return 0 if all(r[4] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
