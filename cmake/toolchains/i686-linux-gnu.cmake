# 32-bit x86 Linux, built with the distribution's cross compiler and its
# default x87 floating point. An x86-64 kernel runs these programs itself;
# one without 32-bit support runs them under qemu.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(popsim_triplet i686-linux-gnu)
set(popsim_multiarch i386-linux-gnu)
set(popsim_loader ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# Starting the target's loader tells whether this kernel runs its programs.
execute_process(COMMAND ${popsim_sysroot}/lib/${popsim_loader} --version
    RESULT_VARIABLE popsim_runs_natively OUTPUT_QUIET ERROR_QUIET)
if(NOT popsim_runs_natively EQUAL 0)
    find_program(POPSIM_QEMU_I386 qemu-i386 REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${POPSIM_QEMU_I386} -L ${popsim_sysroot})
endif()
