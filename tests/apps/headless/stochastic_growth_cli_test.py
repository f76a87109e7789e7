#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The analysis of a scenario with environmental variation as a user meets
it: the lines of log lambda_s in the table, the same figures in the TSV, each
estimate inside its own interval, the mean matrix's row the analysis's own
lambda, the same bytes on one thread or several, and none of it for a
scenario without variation."""

import argparse
import re
import subprocess
import sys

ROWS = {
    "simulated": "simulated from the matrices drawn",
    "approx": "Tuljapurkar's small-noise approximation",
}
NUMBER = r"(-?[0-9]+\.[0-9]{5}|-?inf)"


def run(args, *arguments):
    result = subprocess.run(args.launcher + [args.program, *arguments], cwd=args.fixtures,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=120, check=False)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(arguments)}: status {result.returncode}\n{result.stderr}")
    return result.stdout


def tsv(text):
    return {name: value for name, value in (line.split("\t") for line in text.splitlines())}


def shown(value):
    """A TSV value as the table shows it."""
    return "%.5f" % float(value) if value not in ("inf", "-inf") else value


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--fixtures", required=True)
    args = parser.parse_args()
    args.launcher = args.launcher.split()
    failures = []

    common = ["--analyse", "--scenario", "scenarios/variation.toml", "-r", "20", "-g", "20"]
    table = run(args, *common, "-j", "1")
    figures = tsv(run(args, *common, "--format=tsv"))

    lines = table.splitlines()
    start = next((i for i, line in enumerate(lines)
                  if line.startswith("Environmental variation: log lambda_s")), None)
    if start is None:
        failures.append("no lines of log lambda_s in the table:\n" + table)
    else:
        block = lines[start:start + 6]
        for line in block:
            if len(line) > 80:
                failures.append(f"longer than 80 columns: {line!r}")
        years = re.match(r"([0-9]+) years of matrices drawn after [0-9]+; 95 % intervals from "
                         r"20 batches\.$", block[1])
        if not years or years.group(1) != figures.get("stochastic_years"):
            failures.append(f"years: {block[1]!r} against {figures.get('stochastic_years')}")
        for key, label in ROWS.items():
            column = "log_lambda_s" if key == "simulated" else "log_lambda_s_approx"
            row = next((line for line in block if line.startswith(label)), "")
            found = re.match(re.escape(label) + r" +" + NUMBER + r"   " + NUMBER + " to " +
                             NUMBER + "$", row)
            if not found:
                failures.append(f"no row {label!r} in:\n" + "\n".join(block))
                continue
            expected = [shown(figures[column + suffix]) for suffix in ("", "_low", "_high")]
            if list(found.groups()) != expected:
                failures.append(f"{label}: the table shows {found.groups()}, the TSV {expected}")
            low, value, high = (float(figures[column + s]) for s in ("_low", "", "_high"))
            if not low <= value <= high:
                failures.append(f"{column}: {value} outside {low} to {high}")
        mean = re.match(r"without variation: the mean matrix +" + NUMBER + "   lambda " +
                        NUMBER + "$", block[5])
        if not mean or list(mean.groups()) != [shown(figures["r"]), shown(figures["lambda"])]:
            failures.append(f"mean matrix row {block[5]!r} against r {figures['r']}, "
                            f"lambda {figures['lambda']}")
        # Both estimate the same growth: their intervals meet, to within the
        # roundings of a year's growth where the rates never vary.
        if (float(figures["log_lambda_s_low"]) > float(figures["log_lambda_s_approx_high"]) + 1e-12
                or float(figures["log_lambda_s_approx_low"]) >
                float(figures["log_lambda_s_high"]) + 1e-12):
            failures.append("the two intervals do not meet: " +
                            str({k: v for k, v in figures.items() if k.startswith("log")}))

    if run(args, *common, "-j", "3") != table:
        failures.append("another table on three threads")

    plain = ["--analyse", "--scenario", "scenarios/annotated.toml", "-r", "20", "-g", "20"]
    if "log lambda_s" in run(args, *plain):
        failures.append("log lambda_s without variation")
    if any(name.startswith(("log_lambda_s", "stochastic"))
           for name in tsv(run(args, *plain, "--format=tsv"))):
        failures.append("log_lambda_s columns without variation")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
