#!/usr/bin/env bash
# Installs what the tests need beyond a plain C++ toolchain: the terminal
# emulator library the end-to-end tests draw into, and clang with libFuzzer.
set -euo pipefail

packages=(cmake g++ pkg-config clang-format-14 googletest libgtest-dev libbenchmark-dev libvterm-dev clang-14 libfuzzer-14-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
