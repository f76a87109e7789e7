# SPDX-License-Identifier: MIT
# Runs PROGRAM without a controlling terminal, with the arguments in ARGS
# (separated by |) and standard input from INPUT (default /dev/null), in the
# directory DIR, and holds its exit status against STATUS and its standard
# output and error against the regular expressions STDOUT and STDERR (each
# must match the whole text; an unset one means the stream stays empty).
# LAUNCHER: blank-separated words that start the program (an emulator), if any.
# OUTPUT_TO: a file standard output goes to instead (such as /dev/full); STDOUT
# is not looked at then.
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
if(DEFINED ARGS)
    string(REPLACE "|" ";" arguments "${ARGS}")
endif()
if(NOT DEFINED INPUT)
    set(INPUT /dev/null)
endif()
if(DEFINED OUTPUT_TO)
    set(output OUTPUT_FILE "${OUTPUT_TO}")
else()
    set(output OUTPUT_VARIABLE out)
endif()
execute_process(COMMAND setsid -w ${launcher} "${PROGRAM}" ${arguments}
    WORKING_DIRECTORY "${DIR}"
    INPUT_FILE "${INPUT}"
    ${output} ERROR_VARIABLE err RESULT_VARIABLE status
    TIMEOUT 60)
set(failures "")
if(NOT status STREQUAL "${STATUS}")
    string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()
foreach(stream out err)
    string(TOUPPER "STD${stream}" name)
    if(DEFINED ${name})
        if(NOT "${${stream}}" MATCHES "^${${name}}$")
            string(APPEND failures "std${stream} does not match ^${${name}}$\n")
        endif()
    elseif(NOT "${${stream}}" STREQUAL "")
        string(APPEND failures "std${stream} is not empty\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${PROGRAM} ${arguments}\n${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
