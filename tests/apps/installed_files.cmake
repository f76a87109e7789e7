# SPDX-License-Identifier: MIT
# Installs the build tree BUILD into a fresh PREFIX and lists what arrived:
# exactly the files EXPECTED (|-separated, relative to PREFIX), and each of
# PROGRAMS (|-separated, among them) runs (through LAUNCHER, blank-separated
# words such as an emulator, if any) and names itself at VERSION.
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
string(REPLACE "|" ";" expected "${EXPECTED}")
string(REPLACE "|" ";" programs "${PROGRAMS}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
foreach(program ${programs})
    get_filename_component(name "${program}" NAME_WE)
    execute_process(COMMAND ${launcher} "${PREFIX}/${program}" --version
        OUTPUT_VARIABLE version RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT version STREQUAL "${name} ${VERSION}\n")
        message(FATAL_ERROR "installed ${program} --version: ${status} '${version}'")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
