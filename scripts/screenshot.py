#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws a screenshot of the live screen as a small SVG.

Runs the program in a detached tmux window of 80x25 cells, starts the run,
pauses it after a while with a key, reads the window back with its colours
(tmux capture-pane -e) and writes it as SVG text, one run of cells of the same
attribute at a time. The run is paced by the wall clock, so the generation it
pauses at varies a little from one call to the next.

    scripts/screenshot.py --program build/app/apps/popsim \\
        tests/e2e/fixtures/annotated.txt > docs/images/popsim.svg

--capture FILE draws a capture made before instead of running anything.
"""

import argparse
import html
import os
import re
import subprocess
import sys
import time

COLUMNS, ROWS = 80, 25
CELL_WIDTH, CELL_HEIGHT, FONT_SIZE = 8.4, 17, 14
BACKGROUND = "#1e1e1e"
# The eight colours, dim and bright, as a dark terminal shows them.
PALETTE = [
    "#000000", "#cd3131", "#0dbc79", "#e5e510", "#2472c8", "#bc3fbc", "#11a8cd", "#cccccc",
    "#666666", "#f14c4c", "#23d18b", "#f5f543", "#3b8eea", "#d670d6", "#29b8db", "#ffffff",
]
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def capture(program, parameter_file, seconds):
    socket = f"popsim-screenshot-{os.getpid()}"
    tmux = ["tmux", "-L", socket]
    command = f"LANG=C.UTF-8 exec {program} {parameter_file}"
    subprocess.run(tmux + ["new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), command],
                   check=True)
    try:
        time.sleep(1)  # the parameters are shown, and a key starts the run
        subprocess.run(tmux + ["send-keys", "x"], check=True)
        time.sleep(seconds)
        subprocess.run(tmux + ["send-keys", "x"], check=True)  # pauses it
        time.sleep(0.5)
        return subprocess.run(tmux + ["capture-pane", "-e", "-p"], check=True,
                              capture_output=True, text=True).stdout
    finally:
        subprocess.run(tmux + ["kill-server"], check=False)


def cells(text):
    """Each row as a list of (character, bold, foreground, background)."""
    bold, foreground, background = False, None, None
    rows = []
    for line in text.split("\n")[:ROWS]:
        row, at = [], 0
        for match in SGR.finditer(line):
            row += [(c, bold, foreground, background) for c in line[at:match.start()]]
            at = match.end()
            for code in [int(p) if p else 0 for p in match.group(1).split(";")]:
                if code == 0:
                    bold, foreground, background = False, None, None
                elif code == 1:
                    bold = True
                elif code == 22:
                    bold = False
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    foreground = code - 30 if code < 90 else code - 82
                elif code == 39:
                    foreground = None
                elif 40 <= code <= 47 or 100 <= code <= 107:
                    background = code - 40 if code < 100 else code - 92
                elif code == 49:
                    background = None
        row += [(c, bold, foreground, background) for c in line[at:]]
        rows.append(row)
    return rows


def svg(rows):
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{COLUMNS * CELL_WIDTH:g}" '
           f'height="{ROWS * CELL_HEIGHT + 8}" font-family="DejaVu Sans Mono,Consolas,monospace" '
           f'font-size="{FONT_SIZE}">',
           f'<rect width="100%" height="100%" fill="{BACKGROUND}"/>']
    for y, row in enumerate(rows):
        while row and row[-1][0] == " " and row[-1][3] is None:
            row.pop()
        x = 0
        while x < len(row):
            end = x
            while end < len(row) and row[end][1:] == row[x][1:]:
                end += 1
            _, bold, foreground, background = row[x]
            text = "".join(c for c, *_ in row[x:end])
            left, width = x * CELL_WIDTH, (end - x) * CELL_WIDTH
            if background is not None:
                out.append(f'<rect x="{left:g}" y="{y * CELL_HEIGHT + 4}" width="{width:g}" '
                           f'height="{CELL_HEIGHT}" fill="{PALETTE[background]}"/>')
            if text.strip():
                colour = PALETTE[(7 if foreground is None else foreground) | (8 if bold else 0)]
                weight = ' font-weight="bold"' if bold else ""
                out.append(f'<text x="{left:g}" y="{(y + 1) * CELL_HEIGHT}" fill="{colour}"{weight} '
                           f'textLength="{width:g}" lengthAdjust="spacingAndGlyphs" '
                           f'xml:space="preserve">{html.escape(text)}</text>')
            x = end
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("parameter_file", nargs="?", default="tests/e2e/fixtures/annotated.txt")
    parser.add_argument("--program", default="build/app/apps/popsim")
    parser.add_argument("--seconds", type=float, default=3.0, help="how long the run goes on")
    parser.add_argument("--capture", help="a tmux capture-pane -e -p file to draw instead")
    args = parser.parse_args()
    if args.capture:
        with open(args.capture, encoding="utf-8") as f:
            text = f.read()
    else:
        text = capture(args.program, args.parameter_file, args.seconds)
    sys.stdout.write(svg(cells(text)))


if __name__ == "__main__":
    main()
