#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Bytes the terminal receives for each frame, on an 80x25 pseudo-terminal.

Three runs, each frame told apart by the generation number its heading shows:
- popsim on a growing population (bench/fixtures/growth.txt), frames T = 1..55:
  the bars grow, shrink as the largest group outgrows them, and the heading's
  figures widen;
- popsim at a steady 40,000 individuals, frames T = 21..120;
- popsim-frame, where only the generation number changes, frames T = 21..120.

For each run: the frames' total, their mean and the largest single frame.
With --against, the same runs of another revision's programs, side by side:
the totals' ratio, the frames that cost more than there, whether every
frame leaves the same screen, and whether every frame's bytes are the same.

Usage: bench/frame_bytes.py [--build DIR] [--against REV | --against-build DIR] [--term TYPE]
The programs are taken from DIR/apps (default: build/release), and run with
TERM=TYPE (default: xterm-256color). --against REV builds REV's two programs in a scratch worktree, and removes it afterwards.
"""

import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

import pty_measure

ROOT = pty_measure.ROOT
BENCH_FIXTURES = os.path.join(ROOT, "bench", "fixtures")

# Reads closer together than this belong to one frame: the program sends each
# frame in one write and then pauses 50 ms.
BURST_GAP = 0.015

# (name, program, fixture directory, fixture, first T, last T)
RUNS = [
    ("growth", "popsim", BENCH_FIXTURES, "growth.txt", 1, 55),
    ("steady 40k", "popsim", pty_measure.FIXTURES, "steady40k.txt", 21, 120),
    ("steady frame", "popsim-frame", pty_measure.FIXTURES, "frame120.txt", 21, 120),
]

# Goals: a steady frame's mean, the growth run's total against the other
# revision's, and no frame dearer than there.
STEADY_MEAN = 6.0
GROWTH_SHARE = 0.75


class FrameError(RuntimeError):
    pass


def record_frames(program, fixtures, fixture, first, last, timeout=30.0):
    """Returns {T: (bytes, screen rows, the bytes themselves)} for the frames first..last."""
    run = pty_measure.Run(program, fixture, fixtures)
    frames = {}
    try:
        run.start()
        os.write(run.master, b"x")  # the key after the echoed parameters: frame 0
        deadline = time.monotonic() + timeout
        burst = 0
        sent = b""
        previous = None

        def close_burst():
            nonlocal previous
            t = run.generation()
            if t is None:
                raise FrameError("%s: no generation number on row 1: %r" % (program, run.screen.line(1)))
            if previous is not None and t != previous + 1:
                raise FrameError("%s: frame %d followed frame %d; two frames came as one" %
                                 (program, t, previous))
            previous = t
            if first <= t <= last:
                frames[t] = (burst, [run.screen.line(r) for r in range(1, pty_measure.ROWS + 1)], sent)

        while previous is None or previous < last:
            if time.monotonic() > deadline:
                raise FrameError("%s: frame %d never came" % (program, last))
            r, _, _ = select.select([run.master], [], [], BURST_GAP if burst else 1.0)
            if not r:
                if burst:
                    close_burst()
                    burst = 0
                    sent = b""
                continue
            data = os.read(run.master, 65536)
            if not data:
                raise FrameError("%s ended early" % program)
            burst += len(data)
            sent += data
            run.screen.feed(data)
            run.answer(data)
    finally:
        run.close()
    return frames


def summary(frames):
    sizes = [frames[t][0] for t in sorted(frames)]
    worst = max(sorted(frames), key=lambda t: frames[t][0])
    return sum(sizes), sum(sizes) / len(sizes), frames[worst][0], worst


def build_revision(rev, scratch):
    """Builds rev's two programs in a worktree under scratch; returns its build dir."""
    tree = os.path.join(scratch, "tree")
    build = os.path.join(scratch, "build")
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, rev], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DPOPSIM_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j8", "--target", "popsim", "popsim-frame"], check=True,
                   stdout=subprocess.DEVNULL)
    return build, tree


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--against", metavar="REV", help="build REV's programs and measure them too")
    group.add_argument("--against-build", metavar="DIR", help="a build of the other revision")
    parser.add_argument("--frames", action="store_true", help="print every frame's bytes")
    parser.add_argument("--term", default=pty_measure.TERM, help="the terminal type the programs are told")
    args = parser.parse_args()
    pty_measure.TERM = args.term

    scratch = None
    tree = None
    other = args.against_build
    try:
        if args.against:
            scratch = tempfile.mkdtemp(prefix="popsim-against-")
            other, tree = build_revision(args.against, scratch)
        return report(args, other)
    finally:
        if tree is not None:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree], check=False)
        if scratch is not None:
            shutil.rmtree(scratch, ignore_errors=True)


def report(args, other):
    met = True
    label = args.against or args.against_build
    print("TERM=%s" % pty_measure.TERM)
    for name, program, fixtures, fixture, first, last in RUNS:
        mine = record_frames(os.path.join(args.build, "apps", program), fixtures, fixture, first, last)
        total, mean, largest, at = summary(mine)
        print("%s (%s, %s, T = %d..%d)" % (name, program, fixture, first, last))
        print("  this build   total %6d B  mean %7.1f B  largest %5d B (T = %d)" % (total, mean, largest, at))
        if name != "growth" and mean > STEADY_MEAN:
            print("  goal: mean <= %.0f B: NOT MET" % STEADY_MEAN)
            met = False
        if other is None:
            if args.frames:
                print("  frames: " + " ".join("%d:%d" % (t, mine[t][0]) for t in sorted(mine)))
            continue
        theirs = record_frames(os.path.join(other, "apps", program), fixtures, fixture, first, last)
        o_total, o_mean, o_largest, o_at = summary(theirs)
        print("  %-12s total %6d B  mean %7.1f B  largest %5d B (T = %d)" %
              (label[:12], o_total, o_mean, o_largest, o_at))
        share = total / o_total
        dearer = [t for t in sorted(mine) if mine[t][0] > theirs[t][0]]
        worst = max(sorted(mine), key=lambda t: mine[t][0] / theirs[t][0])
        unlike = [t for t in sorted(mine) if mine[t][1] != theirs[t][1]]
        other_bytes = [t for t in sorted(mine) if mine[t][2] != theirs[t][2]]
        print("  total %.3fx; largest frame ratio %.2fx (T = %d: %d B vs %d B); dearer frames: %s" %
              (share, mine[worst][0] / theirs[worst][0], worst, mine[worst][0], theirs[worst][0],
               ", ".join("T=%d (%d vs %d)" % (t, mine[t][0], theirs[t][0]) for t in dearer) or "none"))
        print("  screens: " + ("the same after every frame" if not unlike else
                               "DIFFER after frames %s" % unlike))
        print("  bytes: " + ("the same in every frame" if not other_bytes else
                             "differ in frames %s" % other_bytes))
        if args.frames:
            print("  frames (T:this/other): " +
                  " ".join("%d:%d/%d" % (t, mine[t][0], theirs[t][0]) for t in sorted(mine)))
        if name == "growth" and share > GROWTH_SHARE:
            print("  goal: total <= %.2fx: NOT MET" % GROWTH_SHARE)
            met = False
        if dearer:
            print("  goal: no frame dearer: NOT MET")
            met = False
        if unlike:
            met = False
    print("goals met" if met else "goals NOT met")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
