#!/usr/bin/env bash
# Installs the test dependencies, checks the formatting, then builds and runs
# every test on each platform: x86-64 with g++ and with clang, 64-bit Arm
# (cross-built, run under qemu), 32-bit x86 with x87 maths, 64-bit Windows
# (cross-built with MinGW-w64, run under wine in a prefix of its build's own),
# and x86-64 under AddressSanitizer and UndefinedBehaviorSanitizer; last a
# short fuzzing run of the parameter and scenario readers. A platform that fails does not
# stop the others; the summary names it and the script fails.
#
# Builds and tests use as many jobs as the machine has cores, unless
# CMAKE_BUILD_PARALLEL_LEVEL or CTEST_PARALLEL_LEVEL say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${POPSIM_FUZZ_SECONDS:-30}"
presets=(release clang aarch64 i686 windows sanitize)

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

scripts/install-test-deps.sh

echo "=== formatting"
scripts/check-format.sh

summary=()
failed=0
for preset in "${presets[@]}"; do
    started=$SECONDS
    echo "=== $preset build"
    if cmake --preset "$preset" && cmake --build --preset "$preset"; then
        echo "=== $preset tests"
        if ctest --preset "$preset"; then
            outcome=passed
        else
            outcome="TESTS FAILED"
        fi
    else
        outcome="BUILD FAILED"
    fi
    [ "$outcome" = passed ] || failed=1
    summary+=("$(printf '%-10s %5d s  %s' "$preset" $((SECONDS - started)) "$outcome")")
done

echo "=== fuzzing the parameter and scenario readers for ${fuzz_seconds} s each"
started=$SECONDS
if fuzz/run-fuzz.sh "$fuzz_seconds"; then
    outcome=passed
else
    outcome=FAILED
    failed=1
fi
summary+=("$(printf '%-10s %5d s  %s' fuzz $((SECONDS - started)) "$outcome")")

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
