#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building the programs needs, where it is missing: CMake,
# Ninja and a C++ compiler, as Debian packages through apt-get (as root, or
# with sudo). Elsewhere it names what to install.
set -euo pipefail

missing=()
command -v cmake > /dev/null || missing+=(cmake)
command -v ninja > /dev/null || missing+=(ninja-build)
command -v c++ > /dev/null || command -v g++ > /dev/null || missing+=(g++)
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get > /dev/null; then
    echo "install these first: ${missing[*]}" >&2
    exit 1
fi
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
