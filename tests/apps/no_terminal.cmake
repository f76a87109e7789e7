# SPDX-License-Identifier: MIT
# Started without a controlling terminal, the program says so on standard
# error and ends with status 1, drawing nothing. LAUNCHER: blank-separated
# words that start the program before its path (an emulator), if any.
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND setsid -w ${launcher} "${PROGRAM}"
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
    TIMEOUT 10)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "wrote to standard output: ${out}")
endif()
if(err STREQUAL "")
    message(FATAL_ERROR "no message on standard error")
endif()
