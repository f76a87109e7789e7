# SPDX-License-Identifier: MIT
# Runs PROGRAM in DIR with the arguments REFERENCE (separated by |), then once
# for each entry of PARTS (entries separated by ^, arguments by |), and holds
# the parts' standard outputs, joined in order, to the reference's byte for
# byte; with SAME_STDERR their standard errors too. Every run must end with
# status 0. LAUNCHER: blank-separated words that start the program, if any.
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)

string(REPLACE "|" ";" reference "${REFERENCE}")
run_program(expected_out expected_err ${reference})
if(expected_out STREQUAL "")
    message(FATAL_ERROR "the reference run wrote nothing")
endif()
string(REPLACE "^" ";" parts "${PARTS}")
set(joined_out "")
set(joined_err "")
foreach(part IN LISTS parts)
    string(REPLACE "|" ";" arguments "${part}")
    run_program(out err ${arguments})
    string(APPEND joined_out "${out}")
    string(APPEND joined_err "${err}")
endforeach()
if(NOT joined_out STREQUAL expected_out)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/expected.out" "${expected_out}")
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/joined.out" "${joined_out}")
    message(FATAL_ERROR "standard output differs from ${REFERENCE}: see expected.out, joined.out")
endif()
if(SAME_STDERR AND NOT joined_err STREQUAL expected_err)
    message(FATAL_ERROR "standard error differs from ${REFERENCE}:\n${expected_err}---\n${joined_err}")
endif()
