#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the tests need beyond a plain C++ toolchain: Ninja, the test
# and benchmark libraries, the terminal emulator library the end-to-end tests
# draw into, the pinned formatter and clang-tidy, clang with libFuzzer, the
# locale sources the charset tests make their locales from, and for the builds
# for other machines their cross compilers, qemu to run the 64-bit Arm and
# s390x programs, the terminal emulator library of each of those Linux
# machines (the console's own tests link it there too) with their C library's
# charset modules, the terminfo library of the 64-bit Arm and x86 ones (the
# programs link it; the s390x build goes without), wine to run the Windows
# ones, and the tools that check, render and read back the picture of --plot.
set -euo pipefail

# The other machines' libraries come from the distribution's multiarch
# archive; their programs still load only their cross compiler's C library,
# which finds its charset modules in the multiarch C library's directory.
foreign_architectures=(arm64 i386 s390x)

packages=(
    cmake ninja-build g++ pkg-config clang-format-14 clang-tidy-14 googletest libgtest-dev libbenchmark-dev
    libvterm-dev locales
    libncurses-dev ncurses-base  # the terminal's description: the terminfo library and entries
    clang-14 libfuzzer-14-dev
    g++-aarch64-linux-gnu g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user
    libvterm-dev:arm64 libvterm-dev:i386 libc6:arm64 libc6:i386
    libncurses-dev:arm64 libncurses-dev:i386
    g++-mingw-w64-x86-64-posix wine wine64
    dpkg-dev file lintian  # the Debian package tests: cpack needs dpkg-shlibdeps and file
    mandoc groff-base man-db  # the man pages' check: mandoc's linter, groff, nroff and man
    icoutils       # the Windows programs' resources are read back by wrestool
    libxml2-utils librsvg2-bin python3 fonts-dejavu-core  # the picture: checked, rendered, read
    parallel slurm-wlm munge  # batch shards run by GNU parallel and as a Slurm job array
    libtomlplusplus-dev  # scenario files (headers only, the same for every machine)
)

# The s390x machine's packages cannot be installed beside this machine's:
# multiarch needs one version of the C library for every architecture, and
# s390x no longer gets the security updates the others get. So they are
# unpacked, not installed, into a root of their own, which the s390x build
# links against and its emulator reads first (cmake/toolchains/s390x-linux-gnu.cmake).
s390x_root=/opt/popsim/s390x-root
s390x_packages=(libc6:s390x libvterm0:s390x libvterm-dev:s390x)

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
s390x_stamp="$s390x_root/unpacked-packages"
s390x_unpacked=false
[ "$(cat "$s390x_stamp" 2>/dev/null)" = "${s390x_packages[*]}" ] && s390x_unpacked=true

[ ${#missing[@]} -eq 0 ] && [ "$added_architecture" = false ] && [ "$s390x_unpacked" = true ] && exit 0

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
if [ ${#missing[@]} -ne 0 ]; then
    "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi

if [ "$s390x_unpacked" = false ]; then
    downloads=$(mktemp -d)
    trap 'rm -rf "$downloads"' EXIT
    chmod a+rwx "$downloads"  # apt fetches as its own unprivileged user
    (cd "$downloads" && apt-get download -qq "${s390x_packages[@]}")
    "${as_root[@]}" rm -rf "$s390x_root"
    "${as_root[@]}" mkdir -p "$s390x_root"
    for deb in "$downloads"/*.deb; do
        "${as_root[@]}" dpkg-deb -x "$deb" "$s390x_root"
    done
    echo "${s390x_packages[*]}" | "${as_root[@]}" tee "$s390x_stamp" >/dev/null
fi
