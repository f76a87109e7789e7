# Writes the picture of a fixed analysis and holds its SHA-256 against the
# checked-in one, so that every platform writes the same bytes.
# PROGRAM, LAUNCHER (blank-separated words before it, if any), FIXTURE (the
# parameter file), WORK (a directory to run in), EXPECTED (the digest).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${FIXTURE}" DESTINATION "${WORK}")
get_filename_component(parameters "${FIXTURE}" NAME)
file(REMOVE "${WORK}/digest.svg")
execute_process(COMMAND ${launcher} "${PROGRAM}" --analyse ${parameters} -r 20 -g 50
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
