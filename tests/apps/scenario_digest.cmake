# SPDX-License-Identifier: MIT
# Runs batch runs, risk curves and analyses from scenarios and from the
# parameter files they name: a scenario with no forces gives its file's
# bytes, on any number of threads. The SHA-256 of the batch runs' standard
# output and error is held against the checked-in one, the same on every
# platform. PROGRAM, LAUNCHER (blank-separated words before it, if any), DIR
# (the fixtures), EXPECTED (the digest of the batch runs' output).
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)
set(all "")
foreach(run "annotated.txt|--batch|-r|20|-g|300|-s|11"
            "thinning.txt|--batch|-r|3|-g|40|-s|7"
            "annotated.txt|--risk|-r|200|-g|60|--threshold|100"
            "annotated.txt|--analyse|--format=tsv|-r|50|-g|40")
    string(REPLACE "|" ";" arguments "${run}")
    list(POP_FRONT arguments parameters)
    get_filename_component(stem "${parameters}" NAME_WE)
    # The output is kept in plain variables: a summary line may hold a
    # semicolon, which a list would split at.
    foreach(kind plain scenario)
        # On one thread from the file, on four from the scenario.
        if(kind STREQUAL "plain")
            set(source "${parameters};-j;1")
        else()
            set(source "--scenario;scenarios/${stem}.toml;-j;4")
        endif()
        run_program(out err ${source} ${arguments})
        set(${kind} "${out}${err}")
    endforeach()
    if(NOT plain STREQUAL scenario)
        message(FATAL_ERROR "the scenario for ${parameters} runs another history than the file")
    endif()
    # The batch run's CSV and summary are the same bytes on every platform;
    # the risk curve and the analysis print reals of the system's own
    # arithmetic, so there only the scenario's run must be the file's.
    if(arguments MATCHES "^--batch")
        string(APPEND all "${plain}")
    endif()
endforeach()
string(SHA256 digest "${all}")
if(NOT digest STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "the runs' SHA-256 is ${digest}, expected ${EXPECTED}")
endif()
