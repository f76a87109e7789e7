# SPDX-License-Identifier: MIT
# run_program(OUT ERR ARGUMENTS...), for the scripts that start the program
# themselves: runs PROGRAM with ARGUMENTS in DIR, started by the words of
# LAUNCHER (an emulator, if any), with standard input from /dev/null; puts
# its standard output and error into the variables OUT and ERR, and fails
# the script unless it ends with status 0 within RUN_TIMEOUT seconds (120
# where the script sets none).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
if(NOT DEFINED RUN_TIMEOUT)
    set(RUN_TIMEOUT 120)
endif()

function(run_program out_var err_var)
    execute_process(COMMAND ${launcher} "${PROGRAM}" ${ARGN}
        WORKING_DIRECTORY "${DIR}"
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
        TIMEOUT ${RUN_TIMEOUT})
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${PROGRAM} ${ARGN}: exit status ${status}\n${err}")
    endif()
    set(${out_var} "${out}" PARENT_SCOPE)
    set(${err_var} "${err}" PARENT_SCOPE)
endfunction()
