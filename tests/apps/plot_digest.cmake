# SPDX-License-Identifier: MIT
# Writes the picture of a fixed analysis and holds its SHA-256 against the
# checked-in one, so that every platform writes the same bytes; the example
# picture of the documentation is that run's picture and must match it too.
# PROGRAM, LAUNCHER (blank-separated words before it, if any), FIXTURE (the
# parameter file), WORK (a directory to run in), EXPECTED (the digest),
# EXAMPLE (the documentation's picture).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${FIXTURE}" DESTINATION "${WORK}")
get_filename_component(parameters "${FIXTURE}" NAME)
file(REMOVE "${WORK}/digest.svg")
execute_process(COMMAND ${launcher} "${PROGRAM}" --analyse ${parameters} -g 60 -r 500
                        --plot digest.svg
    WORKING_DIRECTORY "${WORK}"
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status
    TIMEOUT 120)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM}: status ${status}\n${err}")
endif()
file(SHA256 "${WORK}/digest.svg" digest)
if(NOT digest STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "the picture's SHA-256 is ${digest}, expected ${EXPECTED} "
        "(${WORK}/digest.svg)")
endif()
file(SHA256 "${EXAMPLE}" example)
if(NOT example STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "${EXAMPLE} is not the picture of the run it shows: rewrite it with "
        "the command beside it")
endif()
