# SPDX-License-Identifier: MIT
# 64-bit Arm Linux, built with the distribution's cross compiler and run
# under qemu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(popsim_triplet aarch64-linux-gnu)
set(popsim_multiarch aarch64-linux-gnu)
set(popsim_loader ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

find_program(POPSIM_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${POPSIM_QEMU_AARCH64} -L ${popsim_sysroot})
