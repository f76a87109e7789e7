# SPDX-License-Identifier: MIT
# s390x Linux, 64-bit and big-endian, built with the distribution's cross
# compiler and run under qemu.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(popsim_triplet s390x-linux-gnu)
set(popsim_multiarch s390x-linux-gnu)
set(popsim_loader ld64.so.1)
# Its multiarch packages cannot be installed beside this machine's (their C
# library lags behind), so scripts/install-test-deps.sh unpacks them here.
set(POPSIM_S390X_ROOT /opt/popsim/s390x-root CACHE PATH
    "Where the s390x terminal emulator library and C library were unpacked")
set(popsim_multiarch_root ${POPSIM_S390X_ROOT})
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

if(NOT EXISTS ${POPSIM_S390X_ROOT}/usr/lib/${popsim_multiarch}/gconv)
    message(FATAL_ERROR "No s390x C library's charset modules under ${POPSIM_S390X_ROOT}: "
        "scripts/install-test-deps.sh unpacks them there.")
endif()
find_program(POPSIM_QEMU_S390X qemu-s390x REQUIRED)
# The emulator looks each file up under the root first: the cross C library
# finds its charset modules where the multiarch one would have put them, and
# the tests their terminal emulator library.
set(CMAKE_CROSSCOMPILING_EMULATOR ${POPSIM_QEMU_S390X} -L ${POPSIM_S390X_ROOT})
