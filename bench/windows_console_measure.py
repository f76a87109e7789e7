#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures ways of writing the Windows console on the program's own frames,
under wine on an 80x25 pseudo-terminal: the changed runs of cells by
WriteConsoleOutputW, a call a run (what the program does); the same cells in
one such call a frame (the smallest block that holds them); and the VT
sequences the POSIX renderer makes, by WriteConsoleW with virtual-terminal
processing on.

For each way: the console calls per frame and the cells or bytes they carry,
the wall time those calls take per frame (wine's console calls return once
its console has taken the data in), the bytes wine's console then sends to
the terminal, and the wall time of the whole run. Each way runs REPEATS
times, interleaved; the medians are printed.

Usage: bench/windows_console_measure.py [--build DIR] [--frames N] [--repeats R]
The program is DIR/bench/console_write_bench.exe (default build/windows-bench,
made by: cmake -B build/windows-bench --preset windows -DPOPSIM_BENCHMARKS=ON
-DPOPSIM_TESTS=OFF && cmake --build build/windows-bench --target console_write_bench).
"""

import argparse
import fcntl
import os
import pty
import select
import statistics
import struct
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "e2e", "fixtures")


def run(program, prefix, way, frames):
    """One run on a fresh 80x25 terminal; returns the program's figures, the
    bytes the terminal got and the run's wall time."""
    master, slave = pty.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    report = tempfile.NamedTemporaryFile(prefix="popsim-console-write-", delete=False)
    started = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        os.dup2(slave, 0)
        os.dup2(report.fileno(), 1)
        os.dup2(slave, 2)
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        os.chdir(FIXTURES)
        os.environ["TERM"] = "xterm-256color"
        command = [os.path.join(ROOT, "scripts", "wine-run.sh"), prefix, program,
                   "annotated.txt", str(frames), way]
        os.execv(command[0], command)
    os.close(slave)
    received = 0
    while True:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            received += len(data)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    elapsed = time.monotonic() - started
    os.close(master)
    with open(report.name) as f:
        line = f.read().split()
    os.unlink(report.name)
    if os.WEXITSTATUS(status) != 0 or len(line) < 9:
        sys.exit(f"{way}: the program failed ({status}): {' '.join(line)}")
    # "<way> <frames> frames <calls> calls <units> <unit> <us> us per frame"
    return {"frames": int(line[1]), "calls": float(line[3]), "units": float(line[5]),
            "unit": line[6], "us": float(line[7]), "terminal": received, "wall": elapsed}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "windows-bench"))
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "console_write_bench.exe")
    prefix = os.path.join(os.path.abspath(args.build), "wine-prefix")
    results = {"cells": [], "block": [], "vt": []}
    for _ in range(args.repeats):
        for way in results:
            results[way].append(run(program, prefix, way, args.frames))
    print(f"{args.frames} frames of popsim on annotated.txt, median of {args.repeats} runs each")
    print(f"{'way':6}{'calls/frame':>12}{'carried/frame':>22}{'us/frame':>10}"
          f"{'terminal B/frame':>18}{'run s':>8}")
    for way, runs in results.items():
        frames = runs[0]["frames"]
        median = lambda key: statistics.median(r[key] for r in runs)
        print(f"{way:6}{median('calls'):12.1f}{median('units'):14.1f} {runs[0]['unit']:7}"
              f"{median('us'):10.1f}{median('terminal') / frames:18.1f}{median('wall'):8.2f}")


if __name__ == "__main__":
    main()
