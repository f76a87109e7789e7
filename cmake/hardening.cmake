# SPDX-License-Identifier: MIT
# The hardening a distribution gives its own packages, for the optimised
# builds made with an ELF toolchain (every Linux build here): checked
# buffer and string functions, stack canaries in functions with arrays or
# addresses taken, the relocations resolved at start and then made
# read-only, and a position-independent program the loader can place at a
# random address.
#
# The Windows build takes none of them: its linker already marks the
# programs for address randomisation and no-execute data (the PE
# counterparts of PIE and of non-executable, read-only memory), and the
# stack protector and the checked functions would link GCC's libssp, whose
# guard set-up imports advapi32.dll beside the system DLLs the programs use.
if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The checked functions need the optimiser (the headers warn without it),
# hence only the optimised configurations. A compiler that already defines
# _FORTIFY_SOURCE would warn of the redefinition: it is undefined first, so
# every compiler builds at the same level.
set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options(
    "$<${optimised}:-U_FORTIFY_SOURCE>"
    "$<${optimised}:-D_FORTIFY_SOURCE=2>"
    "$<${optimised}:-fstack-protector-strong>")
add_link_options(
    "$<${optimised}:-Wl,-z,relro>"
    "$<${optimised}:-Wl,-z,now>")
unset(optimised)
