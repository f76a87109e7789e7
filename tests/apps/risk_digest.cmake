# SPDX-License-Identifier: MIT
# Risk curves whose shares and bounds are printed in the shortest digits
# that read back as the same double, so that the last bit of every one
# shows: falls without censoring (the plain Wilson interval), and falls
# beside runs censored where they grew too large for the sample (the
# Kaplan-Meier product and the Greenwood effective size). The SHA-256 of
# their TSVs is held against the checked-in one, the same on every
# platform. PROGRAM, LAUNCHER (blank-separated words before it, if any),
# DIR (the fixtures), EXPECTED (the digest).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
set(all "")
foreach(run "annotated.txt|-r|200|-g|60|--threshold|100"
            "extinction.txt|-r|60|-g|50|-s|9|--threshold|3|--groups=2-4"
            "falls_or_grows.txt|-r|60|-g|300|--threshold|1")
    string(REPLACE "|" ";" arguments "${run}")
    execute_process(COMMAND ${launcher} "${PROGRAM}" --risk ${arguments} -j 4
        WORKING_DIRECTORY "${DIR}"
        INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
        TIMEOUT 300)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${PROGRAM} --risk ${arguments}: status ${status}\n${err}")
    endif()
    string(APPEND all "${out}")
endforeach()
string(SHA256 digest "${all}")
if(NOT digest STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "the risk curves' SHA-256 is ${digest}, expected ${EXPECTED}")
endif()
