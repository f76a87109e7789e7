# Installs the build tree BUILD into a fresh PREFIX and lists what arrived:
# exactly the two programs and their man pages, in the usual places, and the
# installed program runs (through LAUNCHER, blank-separated words such as an
# emulator, if any).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected bin/popsim bin/popsim-frame share/man/man1/popsim-frame.1 share/man/man1/popsim.1)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
foreach(program popsim popsim-frame)
    execute_process(COMMAND ${launcher} "${PREFIX}/bin/${program}" --version
        OUTPUT_VARIABLE version RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT version STREQUAL "${program} ${VERSION}\n")
        message(FATAL_ERROR "installed ${program} --version: ${status} '${version}'")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
