#!/usr/bin/env bash
# Installs what the tests need beyond a plain C++ toolchain: the test and
# benchmark libraries, the terminal emulator library the end-to-end tests draw
# into, the pinned formatter, clang with libFuzzer, and for the builds for
# other machines their cross compilers, qemu to run the 64-bit Arm programs,
# the terminal emulator library of each of those Linux machines (the
# console's own tests link it there too), wine to run the Windows ones, and
# the tools that check, render and read back the picture of --plot.
set -euo pipefail

# The other machines' libraries come from the distribution's multiarch
# archive; their programs still load only their cross compiler's C library.
foreign_architectures=(arm64 i386)

packages=(
    cmake g++ pkg-config clang-format-14 googletest libgtest-dev libbenchmark-dev libvterm-dev
    clang-14 libfuzzer-14-dev
    g++-aarch64-linux-gnu g++-i686-linux-gnu qemu-user
    libvterm-dev:arm64 libvterm-dev:i386
    g++-mingw-w64-x86-64-posix wine wine64
    dpkg-dev file lintian  # the Debian package tests: cpack needs dpkg-shlibdeps and file
    mandoc groff-base man-db  # the man pages' check: mandoc's linter, groff, nroff and man
    icoutils       # the Windows programs' resources are read back by wrestool
    libxml2-utils librsvg2-bin python3 fonts-dejavu-core  # the picture: checked, rendered, read
    libtomlplusplus-dev  # scenario files (headers only, the same for every machine)
)

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi

added_architecture=false
for arch in "${foreign_architectures[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${as_root[@]}" dpkg --add-architecture "$arch"
        added_architecture=true
    fi
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$added_architecture" = false ] && exit 0

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
