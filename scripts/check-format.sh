#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ source in the repository is not as clang-format 14 writes
# it. The version is pinned: another one formats some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run -Werror
