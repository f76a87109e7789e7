# SPDX-License-Identifier: MIT
# Every long option the usage text offers is described in the man page (as
# \-\-name) and in the README, so that neither falls behind the program.
# PROGRAM, MAN, README; LAUNCHER: blank-separated words that start the
# program (an emulator), if any.
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} "${PROGRAM}" --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
file(READ "${MAN}" man)
file(READ "${README}" readme)
string(REGEX MATCHALL "--[a-z]+" options "${usage}")
list(REMOVE_DUPLICATES options)
set(missing "")
foreach(option ${options})
    string(REPLACE "-" "\\-" in_man "${option}")
    string(FIND "${man}" "${in_man}" at_man)
    string(FIND "${readme}" "${option}" at_readme)
    if(at_man EQUAL -1)
        string(APPEND missing "${option} is not in ${MAN}\n")
    endif()
    if(at_readme EQUAL -1)
        string(APPEND missing "${option} is not in ${README}\n")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "${missing}")
endif()
