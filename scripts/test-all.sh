#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the test dependencies, then runs each step named on the command
# line, or every step when none is named:
#
#   scripts/test-all.sh [STEP...]
#
#   format    the sources are as clang-format 14 writes them
#   tidy      clang-tidy 14 finds none of the faults .clang-tidy names
#   release   x86-64 with g++                  } each platform is its test
#   clang     x86-64 with clang                } preset: configured, built,
#   aarch64   64-bit Arm, under qemu           } and all its tests run
#   s390x     64-bit big-endian s390x, under qemu
#   i686      32-bit x86 with x87 maths
#   windows   64-bit Windows (MinGW-w64), under wine in a prefix of its own
#   sanitize  x86-64 under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      a short fuzzing run of the parameter and scenario readers
#
# Any other test preset (debug) may be named too. So `scripts/test-all.sh
# release` builds and tests one platform and nothing else; the fuzzing run,
# which takes its fixed time (POPSIM_FUZZ_SECONDS, 30 s) whatever changed,
# runs only when named or when all steps run. A step that fails does not stop
# the others; the summary gives each step's time and outcome, and the script
# fails if any step did.
#
# Builds and tests use as many jobs as the machine has cores, unless
# CMAKE_BUILD_PARALLEL_LEVEL or CTEST_PARALLEL_LEVEL say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${POPSIM_FUZZ_SECONDS:-30}"
all_steps=(format tidy release clang aarch64 s390x i686 windows sanitize fuzz)

usage() {
    echo "usage: $0 [STEP...]  (steps: ${all_steps[*]}, or any test preset)" >&2
    exit 2
}

if [ $# -eq 0 ]; then
    steps=("${all_steps[@]}")
else
    test_presets=$(cmake --list-presets=test | sed -n 's/^  "\([^"]*\)".*/\1/p')
    for step in "$@"; do
        case "$step" in
        -h | --help) usage ;;
        format | tidy | fuzz) ;;
        *) grep -qx -- "$step" <<<"$test_presets" || {
            echo "$0: no such step or test preset: $step" >&2
            usage
        } ;;
        esac
    done
    steps=("$@")
fi

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

scripts/install-test-deps.sh

platform() {
    local preset=$1
    echo "=== $preset build"
    cmake --preset "$preset" && cmake --build --preset "$preset" || return 2
    echo "=== $preset tests"
    ctest --preset "$preset" || return 1
}

summary=()
failed=0
for step in "${steps[@]}"; do
    started=$SECONDS
    outcome=passed
    case "$step" in
    format)
        echo "=== formatting"
        scripts/check-format.sh || outcome=FAILED
        ;;
    tidy)
        echo "=== clang-tidy"
        scripts/check-tidy.sh || outcome=FAILED
        ;;
    fuzz)
        echo "=== fuzzing the parameter and scenario readers for ${fuzz_seconds} s each"
        fuzz/run-fuzz.sh "$fuzz_seconds" || outcome=FAILED
        ;;
    *)
        platform "$step" || case $? in
        1) outcome="TESTS FAILED" ;;
        *) outcome="BUILD FAILED" ;;
        esac
        ;;
    esac
    [ "$outcome" = passed ] || failed=1
    summary+=("$(printf '%-10s %5d s  %s' "$step" $((SECONDS - started)) "$outcome")")
done

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
