#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when clang-tidy 14 finds a fault that .clang-tidy checks for, in any
# source the release build compiles (it reads that build's
# compile_commands.json, so configuring the release preset is enough). The
# files are checked in parallel, one job per core unless
# CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# Only the findings, in colour: not each command, nor the count of warnings
# it left out in headers outside the project.
noise=$'^(\e\\[[0-9;]*m)*(clang-tidy-14 .*|[0-9]+ warnings? generated\\.|)$'
run-clang-tidy-14 -p build/release -quiet -j "$jobs" "$PWD/(apps|bench|console|fuzz|sim|tests)/" 2>&1 |
    { grep -v -E "$noise" || true; }
