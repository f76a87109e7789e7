# SPDX-License-Identifier: MIT
# The man page PAGE reads the same in every formatter a user may meet:
# mandoc's checker and groff (with all its warnings) find nothing to say,
# man-db shows it without a warning, and plain nroff, which runs no
# preprocessor, prints what nroff with tbl prints. Its source lines stay
# within 80 bytes, and its heading names the program at VERSION. MANDOC:
# the mandoc program.
get_filename_component(name "${PAGE}" NAME)
set(problems "")

execute_process(COMMAND "${MANDOC}" -Tlint -W all "${PAGE}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR out OR err)
    string(APPEND problems "mandoc -Tlint (status ${status}):\n${out}${err}")
endif()

execute_process(COMMAND groff -man -Tutf8 -ww -z "${PAGE}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR err)
    string(APPEND problems "groff -man -Tutf8 -ww (status ${status}):\n${err}")
endif()

find_program(MAN man)
if(MAN)
    set(ENV{MANWIDTH} 80)
    execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l "${PAGE}"
        OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR err)
        string(APPEND problems "man --warnings -l (status ${status}):\n${err}")
    endif()
else()
    message(STATUS "man (man-db) not found: that rendering is not checked")
endif()

execute_process(COMMAND nroff -man -Tascii "${PAGE}" OUTPUT_VARIABLE plain
    ERROR_VARIABLE err RESULT_VARIABLE status)
execute_process(COMMAND nroff -t -man -Tascii "${PAGE}" OUTPUT_VARIABLE with_tbl)
if(NOT status EQUAL 0 OR err)
    string(APPEND problems "nroff -man (status ${status}):\n${err}")
elseif(NOT plain STREQUAL with_tbl)
    string(APPEND problems "plain nroff prints otherwise than nroff with tbl: "
        "the page needs a preprocessor plain nroff does not run\n")
endif()

file(READ "${PAGE}" source)
string(REPEAT "[^\n]" 81 too_long)
string(REGEX MATCH "${too_long}[^\n]*" long_line "${source}")
if(long_line)
    string(FIND "${source}" "${long_line}" at)
    string(SUBSTRING "${source}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks number)
    math(EXPR number "${number} + 1")
    string(APPEND problems "line ${number} is longer than 80 bytes: ${long_line}\n")
endif()

string(REGEX MATCH "\n\\.TH [^\n]*" heading "\n${source}")
if(NOT heading MATCHES "\"popsim ${VERSION}\"")
    string(APPEND problems "the heading names no 'popsim ${VERSION}':${heading}\n")
endif()

if(problems)
    message(FATAL_ERROR "${name}:\n${problems}")
endif()
