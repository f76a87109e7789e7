#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset and fuzzes the parameter reader, then the scenario
# reader (where the build reads scenarios), for N seconds each (default 60).
# Each fuzzer works on a copy of its saved corpus under build/, so the saved
# corpus only changes by hand; crashes, leaks and slow inputs are written to
# build/fuzz/parameter-findings/ and build/fuzz/scenario-findings/.
#
#   fuzz/run-fuzz.sh [seconds] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true

cmake --preset fuzz
cmake --build --preset fuzz --target parameter_fuzz

# fuzz TARGET CORPUS DICTIONARY NAME [options...]
fuzz() {
    local target=$1 corpus=$2 dictionary=$3 name=$4
    shift 4
    local work=build/fuzz/$name-corpus
    local findings=build/fuzz/$name-findings
    mkdir -p "$work" "$findings"
    for seed in "$corpus"/*; do
        [ -e "$work/$(basename "$seed")" ] || cp "$seed" "$work"/
    done
    "build/fuzz/fuzz/$target" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -max_len=4096 \
        -dict="$dictionary" \
        -artifact_prefix="$findings/" \
        -print_final_stats=1 \
        "$@" \
        "$work"
}

fuzz parameter_fuzz fuzz/corpus fuzz/parameters.dict parameter "$@"

if grep -q '^POPSIM_SCENARIOS:INTERNAL=ON$' build/fuzz/CMakeCache.txt; then
    cmake --build --preset fuzz --target scenario_fuzz
    fuzz scenario_fuzz fuzz/scenario-corpus fuzz/scenario.dict scenario "$@"
else
    echo "run-fuzz.sh: the fuzz build reads no scenarios (no TOML library): not fuzzed" >&2
fi
