#!/usr/bin/env bash
# Installs the test dependencies, then builds and runs every test: the
# optimised build with g++ and with clang, the same for 64-bit Arm (cross-built,
# run under qemu) and for 32-bit x86 with x87 maths, the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short fuzzing run of the parameter reader.
#
# Builds and tests use as many jobs as the machine has cores, unless
# CMAKE_BUILD_PARALLEL_LEVEL or CTEST_PARALLEL_LEVEL say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${POPSIM_FUZZ_SECONDS:-30}"

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

scripts/install-test-deps.sh

echo "=== formatting"
scripts/check-format.sh

for preset in release clang aarch64 i686 sanitize; do
    echo "=== $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    echo "=== $preset tests"
    ctest --preset "$preset"
done

echo "=== fuzzing the parameter reader for ${fuzz_seconds} s"
fuzz/run-fuzz.sh "$fuzz_seconds"
