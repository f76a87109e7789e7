# SPDX-License-Identifier: MIT
# 32-bit x86 Linux, built with the distribution's cross compiler and its
# default x87 floating point. An x86-64 kernel runs these programs itself, so
# the tests need no emulator.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(popsim_triplet i686-linux-gnu)
set(popsim_multiarch i386-linux-gnu)
set(popsim_loader ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# Starting the target's loader tells whether this kernel runs its programs.
# qemu-i386 is no stand-in: after a signal handler has run in a program with
# a second thread, joining that thread fails there (seen with qemu 7.2).
execute_process(COMMAND ${popsim_sysroot}/lib/${popsim_loader} --version
    RESULT_VARIABLE popsim_runs_natively OUTPUT_QUIET ERROR_QUIET)
if(NOT popsim_runs_natively EQUAL 0)
    message(FATAL_ERROR "This kernel does not run 32-bit x86 programs "
        "(${popsim_sysroot}/lib/${popsim_loader} did not start), which the i686 build's tests need.")
endif()
