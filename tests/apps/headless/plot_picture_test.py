#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The picture of --plot as a reader sees it: valid XML that renders, with
the curves where the data puts them. The data are runs whose rates are all 0
or 1, so that every run is the same and its counts follow from the rates by
hand; the positions are read off the picture's own axis ticks, as a reader
would, and the rendered pixels there must have the curve's colour.

Exits 77 (skipped) when xmllint or rsvg-convert is missing."""

import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

SKIPPED = 77
MEDIAN = (0x08, 0x51, 0x9C)
RISK = (0xD9, 0x48, 0x01)
STABLE = (0x4D, 0x4D, 0x4D)
SIMULATED = (0x41, 0xAB, 0x5D)
GENERATIONS = 12


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG, as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def near(colour, wanted, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


class Picture:
    def __init__(self, svg_path, png_path):
        self.ticks = {}
        for element in ET.parse(svg_path).iter():
            if element.get("class") != "tick":
                continue
            moves = element.get("d").replace("M", " ").replace("L", " ").split()
            x, y = float(moves[0]), float(moves[1])
            key = (element.get("data-panel"), element.get("data-axis"))
            self.ticks.setdefault(key, []).append((float(element.get("data-value")),
                                                   x if key[1] == "x" else y, x))
        self.pixels = read_png(png_path)

    def x_of(self, panel, generation):
        ticks = sorted(self.ticks[(panel, "x")])
        (v0, p0, _), (v1, p1, _) = ticks[0], ticks[-1]
        return p0 + (generation - v0) / (v1 - v0) * (p1 - p0)

    def y_linear(self, panel, value):
        ticks = sorted(self.ticks[(panel, "y")])
        (v0, p0, _), (v1, p1, _) = ticks[0], ticks[-1]
        return p0 + (value - v0) / (v1 - v0) * (p1 - p0)

    def y_log(self, panel, value):
        decades = sorted((math.log10(v), p) for v, p, _ in self.ticks[(panel, "y")] if v >= 1)
        (l0, p0), (l1, p1) = decades[0], decades[-1]
        return p0 + (math.log10(value) - l0) / (l1 - l0) * (p1 - p0)

    def axis_x(self, panel):
        return self.ticks[(panel, "y")][0][2]

    def colour_near(self, x, y, wanted, reach=1):
        for dy in range(-reach, reach + 1):
            for dx in range(-reach, reach + 1):
                if near(self.pixels[round(y) + dy][round(x) + dx], wanted):
                    return True
        return False

    def columns_with(self, y, x_from, wanted):
        start = round(x_from) + 2
        return [start + i for i, c in enumerate(self.pixels[round(y)][start:])
                if near(c, wanted, 12)]


def plot(args, parameters, name):
    svg, png = name + ".svg", name + ".png"
    command = args.launcher + [args.program, "--batch", parameters, "-g", str(GENERATIONS),
                               "-r", "3", "--plot", svg]
    result = subprocess.run(command, cwd=args.work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, timeout=120)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)}: status {result.returncode}\n{result.stderr.decode()}")
    svg, png = os.path.join(args.work, svg), os.path.join(args.work, png)
    subprocess.run(["xmllint", "--noout", svg], check=True)
    subprocess.run(["rsvg-convert", svg, "-o", png], check=True)
    return Picture(svg, png)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.launcher = args.launcher.split()
    for tool in ("xmllint", "rsvg-convert"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (scripts/install-test-deps.sh)")
            return SKIPPED
    os.makedirs(args.work, exist_ok=True)
    for name in ("growth.txt", "dies.txt"):
        shutil.copy(os.path.join(args.fixtures, name), args.work)
    failures = []

    # Groups 1 and 2 always survive and always bear, group 3 dies: the
    # counts go (g1, g2, g3) -> (g1 + g2, g1, g2) from (100, 0, 0).
    growth = plot(args, "growth.txt", "growth")
    counts, totals = (100, 0, 0), []
    for _ in range(GENERATIONS + 1):
        totals.append(sum(counts))
        last = counts
        counts = (counts[0] + counts[1], counts[0], counts[1])
    for t, total in enumerate(totals):
        x, y = growth.x_of("population", t), growth.y_log("population", total)
        if not growth.colour_near(x, y, MEDIAN):
            failures.append(f"no median at generation {t}, {total} individuals ({x:.1f}, {y:.1f})")
        for off in (-12, 12):
            if growth.colour_near(x, y + off, MEDIAN, 0):
                failures.append(f"median {off} px off generation {t}'s {total} individuals")
    # Every run the same and none died out: the risk is 0 throughout, and
    # the age shares at the end are 23300 : 14400 : 8900, the first 1/2,
    # which is also the stable share (lambda = the golden ratio).
    assert last[0] * 2 == sum(last)
    top = growth.y_linear("ages", last[0] / sum(last))
    lowest = growth.y_linear("ages", last[2] / sum(last))
    axis = growth.axis_x("ages")
    for colour, name in ((STABLE, "stable"), (SIMULATED, "simulated")):
        # Just under the smallest share every group's bar shows: group 1's
        # is in the first third of their span, and alone reaches 1/2.
        every = growth.columns_with(lowest + 3, axis, colour)
        tallest = growth.columns_with(top + 3, axis, colour)
        if not every or not tallest:
            failures.append(f"no {name} bar reaches a share of 1/2 (y {top:.1f})")
        elif max(tallest) > min(every) + (max(every) - min(every)) / 3:
            failures.append(f"the {name} bar reaching 1/2 is not group 1's")
        if growth.columns_with(top - 3, axis, colour):
            failures.append(f"a {name} bar stands above a share of 1/2 (y {top:.1f})")

    # Nobody bears, and everybody dies on leaving group 6: the 10 there are
    # from the start live to generation 5 and are gone in generation 6. The
    # share that died out is 0 up to there and 1 then, where the picture
    # ends, at the last generation any run reached.
    dies = plot(args, "dies.txt", "dies")
    end = 6
    if max(v for v, _, _ in dies.ticks[("risk", "x")]) != end:
        failures.append(f"the generations do not end at {end}")
    for t in range(end + 1):
        x = dies.x_of("risk", t)
        share = 1 if t == end else 0
        if not dies.colour_near(x, dies.y_linear("risk", share), RISK):
            failures.append(f"the risk is not {share} at generation {t}")
        if dies.colour_near(x, dies.y_linear("risk", 0.5), RISK, 3):
            failures.append(f"the risk line passes 1/2 at generation {t}")
        x = dies.x_of("population", t)
        y = dies.y_linear("population", 0) if t == end else dies.y_log("population", 10)
        if not dies.colour_near(x, y, MEDIAN):
            failures.append(f"the median is not {0 if t == end else 10} at generation {t}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
