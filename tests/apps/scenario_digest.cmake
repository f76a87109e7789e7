# Runs batch runs from scenarios and from the parameter files they name and
# holds the SHA-256 of each run's standard output and error against the
# checked-in one: a scenario with no forces gives its file's bytes, and every
# platform the same. PROGRAM, LAUNCHER (blank-separated words before it, if
# any), DIR (the fixtures), EXPECTED (the digest of all runs' output).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
set(all "")
foreach(run "annotated.txt|-r|20|-g|300|-s|11"
            "thinning.txt|-r|3|-g|40|-s|7")
    string(REPLACE "|" ";" arguments "${run}")
    list(POP_FRONT arguments parameters)
    get_filename_component(stem "${parameters}" NAME_WE)
    set(outputs "")
    foreach(source "${parameters}" "--scenario;scenarios/${stem}.toml")
        execute_process(COMMAND ${launcher} "${PROGRAM}" --batch ${source} ${arguments}
            WORKING_DIRECTORY "${DIR}"
            INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
            TIMEOUT 120)
        if(NOT status STREQUAL "0")
            message(FATAL_ERROR "${PROGRAM} --batch ${source}: status ${status}\n${err}")
        endif()
        list(APPEND outputs "${out}${err}")
    endforeach()
    list(GET outputs 0 plain)
    list(GET outputs 1 scenario)
    if(NOT plain STREQUAL scenario)
        message(FATAL_ERROR "the scenario for ${parameters} runs another history than the file")
    endif()
    string(APPEND all "${plain}")
endforeach()
string(SHA256 digest "${all}")
if(NOT digest STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "the runs' SHA-256 is ${digest}, expected ${EXPECTED}")
endif()
