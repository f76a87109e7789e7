# SPDX-License-Identifier: MIT
# 64-bit Windows, cross-built with MinGW-w64 and run under wine.
#
# The posix-threads flavour of the compiler, whose C++ library has std::mutex
# and std::thread. Everything is linked statically (the C++ and GCC runtime
# libraries, winpthreads), so the programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(popsim_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${popsim_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${popsim_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${popsim_triplet}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tools run here; libraries and headers are the target's.
set(CMAKE_FIND_ROOT_PATH /usr/${popsim_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would describe this machine's libraries: the target has none of them.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${popsim_triplet}/lib/pkgconfig)

# The tests run under wine, headless, in a wine prefix of this build's own
# that the script makes (before the first test program is started, so that
# no test waits for it).
find_program(POPSIM_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh
    ${CMAKE_BINARY_DIR}/wine-prefix)
set(POPSIM_EMULATOR_SETUP ${CMAKE_CROSSCOMPILING_EMULATOR})
