# SPDX-License-Identifier: MIT
# The end-to-end tests of a build for another machine. Their harness is a
# test tool, not a program under test: it drives a pseudo-terminal of this
# machine and starts the target's programs through the target's emulator.
# So it is built for this machine, by a build of its own with this machine's
# compiler and libraries, and its tests join this build's.
include(ExternalProject)

string(JOIN " " popsim_launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
# Test programs of the target that need a terminal of their own.
set(popsim_console_tests "")
set(popsim_console_tests_target "")
if(TARGET console_windows_tests)
    set(popsim_console_tests $<TARGET_FILE:console_windows_tests>)
    set(popsim_console_tests_target console_windows_tests)
endif()
set(popsim_harness_build ${CMAKE_CURRENT_BINARY_DIR}/e2e-host)
if(CMAKE_GENERATOR MATCHES "Makefiles")
    # A make of its own in the same job slots as this build's.
    set(popsim_build_harness $(MAKE) popsim_e2e_harness)
else()
    set(popsim_build_harness ${CMAKE_COMMAND} --build . --target popsim_e2e_harness)
endif()
ExternalProject_Add(popsim_e2e_host_harness
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${popsim_harness_build}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DPOPSIM_WERROR=${POPSIM_WERROR}
        -DPOPSIM_E2E_HARNESS_ONLY=ON
        -DPOPSIM_E2E_POPSIM=$<TARGET_FILE:popsim>
        -DPOPSIM_E2E_POPSIM_FRAME=$<TARGET_FILE:popsim-frame>
        -DPOPSIM_E2E_LAUNCHER=${popsim_launcher}
        -DPOPSIM_E2E_TARGET_SYSTEM=${CMAKE_SYSTEM_NAME}
        -DPOPSIM_E2E_CONSOLE_TESTS=${popsim_console_tests}
    BUILD_COMMAND ${popsim_build_harness}
    INSTALL_COMMAND ""
    # Its sources are this project's: its own build decides what changed.
    BUILD_ALWAYS ON
    DEPENDS popsim popsim-frame ${popsim_console_tests_target})

# ctest reads the harness's tests from its build, once that is built.
set(popsim_harness_tests ${popsim_harness_build}/tests/e2e/CTestTestfile.cmake)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/e2e_host_tests.cmake
    "if(EXISTS \"${popsim_harness_tests}\")\n"
    "    include(\"${popsim_harness_tests}\")\n"
    "else()\n"
    "    add_test(popsim_e2e_host_harness_NOT_BUILT popsim_e2e_host_harness_NOT_BUILT)\n"
    "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_BINARY_DIR}/e2e_host_tests.cmake)
