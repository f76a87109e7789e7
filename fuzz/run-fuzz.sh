#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes the parameter reader for N seconds
# (default 60). The fuzzer works on a copy of fuzz/corpus under build/, so the
# saved corpus only changes by hand; crashes, leaks and slow inputs are
# written to build/fuzz/parameter-findings/.
#
#   fuzz/run-fuzz.sh [seconds] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true

cmake --preset fuzz
cmake --build --preset fuzz --target parameter_fuzz

work=build/fuzz/parameter-corpus
findings=build/fuzz/parameter-findings
mkdir -p "$work" "$findings"
for seed in fuzz/corpus/*; do
    [ -e "$work/$(basename "$seed")" ] || cp "$seed" "$work"/
done

build/fuzz/fuzz/parameter_fuzz \
    -max_total_time="$seconds" \
    -timeout=10 \
    -max_len=4096 \
    -dict=fuzz/parameters.dict \
    -artifact_prefix="$findings/" \
    -print_final_stats=1 \
    "$@" \
    "$work"
