#!/bin/sh
# SPDX-License-Identifier: MIT
# A write that fails stops the run at once, with the reason and status 1:
# to a full device, and to a closed pipe when SIGPIPE is ignored. The runs
# asked for would take minutes to the end, so a run that goes on after the
# failure shows as the test's time-out.
# Usage: write_failure.sh PROGRAM FIXTURES [LAUNCHER...]
program=$1
cd "$2" || exit 1
shift 2
# Blank-separated words that start the program (an emulator), if any.
launcher=$*
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
failed=0

check() {  # what, status, expected status, standard error, expected line
    if [ "$2" != "$3" ] || ! printf '%s\n' "$4" | grep -qx "$5"; then
        printf '%s: status %s (expected %s), standard error:\n%s\n' "$1" "$2" "$3" "$4"
        failed=1
    fi
}

err=$($launcher "$program" --batch annotated.txt -r 1000000 2>&1 >/dev/full)
check "--batch to /dev/full" $? 1 "$err" "popsim: cannot write the results: No space left on device"

err=$($launcher "$program" --risk extinction.txt -r 20 2>&1 >/dev/full)
check "--risk to /dev/full" $? 1 "$err" "popsim: cannot write the results: No space left on device"

err=$($launcher "$program" --batch extinction.txt -r 20 -v 2>/dev/full >/dev/null)
check "summary to /dev/full" $? 1 "$err" ""

(
    trap '' PIPE
    $launcher "$program" --batch annotated.txt -r 1000000 2>"$scratch/err"
    echo $? >"$scratch/status"
) | head -c 1 >/dev/null
check "--batch to a closed pipe" "$(cat "$scratch/status")" 1 "$(cat "$scratch/err")" \
    "popsim: cannot write the results: Broken pipe"
exit $failed
