# SPDX-License-Identifier: MIT
# The pictures the documentation shows are the programs' own: each is made
# again by the command beside it and must be the checked-in file byte for
# byte, on every platform. FIXTURES (the fixtures folder), FILES (the
# fixtures the commands read, relative to it, separated by |), WORK (a
# folder to run in, where the files are copied), PICTURES (entries separated
# by ^: the checked-in picture, then the arguments, separated by |, before
# --plot), PROGRAM and LAUNCHER as run_program takes them.
set(DIR "${WORK}")
set(RUN_TIMEOUT 900)
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)

file(REMOVE_RECURSE "${WORK}")
string(REPLACE "|" ";" files "${FILES}")
foreach(f IN LISTS files)
    get_filename_component(folder "${WORK}/${f}" DIRECTORY)
    file(COPY "${FIXTURES}/${f}" DESTINATION "${folder}")
endforeach()

string(REPLACE "^" ";" pictures "${PICTURES}")
set(failures "")
foreach(entry IN LISTS pictures)
    string(REPLACE "|" ";" arguments "${entry}")
    list(POP_FRONT arguments expected)
    # Made under a name with a letter beyond ASCII, which must reach the
    # file system as it was given, on Windows too.
    get_filename_component(name "${expected}" NAME)
    set(name "kép-${name}")
    run_program(out err ${arguments} --plot ${name})
    file(SHA256 "${WORK}/${name}" made)
    file(SHA256 "${expected}" shown)
    if(NOT made STREQUAL shown)
        string(APPEND failures "${expected} is not the picture of '${arguments}' "
            "(made: ${WORK}/${name})\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
