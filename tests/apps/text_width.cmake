# SPDX-License-Identifier: MIT
# Runs the analysis, a batch run and a risk curve of one parameter file over
# GENERATIONS generations, and holds what they write for a reader against an
# ordinary terminal: no line of the analysis or of the summaries on standard
# error wider than 80 columns, and every column of the analysis's tables
# lined up, its figures on their right edge and its words on their left,
# whatever the generation count does to a label or a figure.
# PROGRAM, LAUNCHER (blank-separated words before it, if any), DIR (the
# fixtures), FILE, GROUPS (its age groups), GENERATIONS, RISK (the risk
# options, separated by |; empty for none).
# The largest counts take thousands of generations, under an emulator too.
set(RUN_TIMEOUT 280)
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)
string(REPLACE "|" ";" risk "${RISK}")
set(seeds -s 4294967290)
set(failures "")

# The text as a list of its lines. A semicolon or a bracket would split or
# join a CMake list: each stands in for a character of the same width.
function(lines_of text result)
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(check_width what text)
    lines_of("${text}" lines)
    foreach(line IN LISTS lines)
        string(LENGTH "${line}" length)
        if(length GREATER 80)
            string(APPEND failures "${what}: ${length} columns: ${line}\n")
        endif()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Whether a cell has its edge between `inside` and `outside` on the line: a
# character at `inside`, a blank (or the end of the line) at `outside`.
function(edge_at line inside outside result)
    string(LENGTH "${line}" length)
    set(${result} FALSE PARENT_SCOPE)
    if(inside LESS 0 OR inside GREATER_EQUAL length)
        return()
    endif()
    string(SUBSTRING "${line}" ${inside} 1 c)
    if(c STREQUAL " ")
        return()
    endif()
    if(outside GREATER_EQUAL 0 AND outside LESS length)
        string(SUBSTRING "${line}" ${outside} 1 c)
        if(NOT c STREQUAL " ")
            return()
        endif()
    endif()
    set(${result} TRUE PARENT_SCOPE)
endfunction()

# One table of the analysis: the line of its HEADINGS (a regular
# expression), the headings of its COLUMNS in their order on the line, those
# of them over words (LEFT; the others are over figures), and what a ROW and, where rows may have them, a
# NOTE under the first figures look like (regular expressions). A row ends
# with a whole cell: at the right edge of a column of figures, or in a
# column of words. COUNT: how many rows it must have, if that is known;
# OPTIONAL: the table may be missing.
function(check_table text)
    cmake_parse_arguments(PARSE_ARGV 1 table "OPTIONAL" "HEADINGS;ROW;NOTE;COUNT"
        "COLUMNS;LEFT")
    lines_of("${text}" lines)
    set(header "")
    set(rows "")
    foreach(line IN LISTS lines)
        if(header STREQUAL "")
            if(line MATCHES "${table_HEADINGS}")
                set(header "${line}")
            endif()
        elseif(line MATCHES "${table_ROW}" OR (table_NOTE AND line MATCHES "${table_NOTE}"))
            list(APPEND rows "${line}")
        else()
            break()
        endif()
    endforeach()
    if(header STREQUAL "")
        if(NOT table_OPTIONAL)
            string(APPEND failures "no table under '${table_HEADINGS}'\n")
        endif()
        set(failures "${failures}" PARENT_SCOPE)
        return()
    endif()
    # Where each heading stands on its line: figures end where their
    # heading ends, words start where theirs starts.
    set(columns "")
    set(rest "${header}")
    set(offset 0)
    set(figures "")
    foreach(heading IN LISTS table_COLUMNS)
        string(FIND "${rest}" "${heading}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "no heading '${heading}' in '${header}'")
        endif()
        string(LENGTH "${heading}" length)
        math(EXPR start "${offset} + ${at}")
        math(EXPR end "${start} + ${length}")
        list(FIND table_LEFT "${heading}" left)
        if(left EQUAL -1)
            list(APPEND columns "R${end}")
            list(APPEND figures "${heading}")
        else()
            list(APPEND columns "L${start}")
        endif()
        math(EXPR cut "${at} + ${length}")
        string(SUBSTRING "${rest}" ${cut} -1 rest)
        set(offset ${end})
    endforeach()
    set(figure_rows 0)
    foreach(row IN LISTS rows)
        if(table_NOTE AND row MATCHES "${table_NOTE}")
            # A note starts where the heading of the first figures starts.
            if(NOT row MATCHES "^ +[^ ]")
                string(APPEND failures "a note out of place: '${row}'\n")
                continue()
            endif()
            string(REGEX MATCH "^ +" blanks "${row}")
            string(LENGTH "${blanks}" note_start)
            list(GET figures 0 heading)
            string(FIND "${header}" "${heading}" heading_start)
            if(NOT note_start EQUAL heading_start)
                string(APPEND failures
                    "a note starts at ${note_start}, its figures' heading at ${heading_start}:\n"
                    "${header}\n${row}\n")
            endif()
            continue()
        endif()
        math(EXPR figure_rows "${figure_rows} + 1")
        string(LENGTH "${row}" length)
        set(ends_whole FALSE)
        foreach(column IN LISTS columns)
            string(SUBSTRING "${column}" 0 1 side)
            string(SUBSTRING "${column}" 1 -1 at)
            math(EXPR before "${at} - 1")
            if(side STREQUAL "R" AND length GREATER_EQUAL at)
                # Figures end where their heading ends.
                edge_at("${row}" ${before} ${at} edge)
                if(length EQUAL at)
                    set(ends_whole TRUE)
                endif()
            elseif(side STREQUAL "L" AND length GREATER at)
                # Words start where theirs starts.
                edge_at("${row}" ${at} ${before} edge)
                set(ends_whole TRUE)
            else()
                continue()
            endif()
            if(NOT edge)
                string(APPEND failures "a cell off its edge at column ${at}:\n${header}\n${row}\n")
            endif()
        endforeach()
        if(NOT ends_whole)
            string(APPEND failures "a row that ends between columns:\n${header}\n${row}\n")
        endif()
    endforeach()
    if(DEFINED table_COUNT AND NOT figure_rows EQUAL table_COUNT)
        string(APPEND failures
            "${figure_rows} rows under '${header}', expected ${table_COUNT}\n")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

run_program(analysis err --analyse ${FILE} -g ${GENERATIONS} -r 4 ${seeds} ${risk})
check_width("the analysis" "${analysis}")
check_table("${analysis}" HEADINGS "^ +asymptotic +expected +simulated$"
    COLUMNS asymptotic expected simulated ROW "^[^ ]" NOTE "^ " COUNT 6)
check_table("${analysis}"
    HEADINGS "^age group +stable share +expected share +simulated share +reproductive value$"
    COLUMNS "age group" "stable share" "expected share" "simulated share" "reproductive value"
    ROW "^ *[0-9]+ " COUNT ${GROUPS})
check_table("${analysis}" OPTIONAL
    HEADINGS "^entry +meaning +value +sensitivity +elasticity$"
    COLUMNS entry meaning value sensitivity elasticity LEFT entry meaning ROW "^a\\(")
# The risk curve is shown at five generations, or at each of fewer.
set(risk_rows 5)
if(GENERATIONS LESS 5)
    set(risk_rows ${GENERATIONS})
endif()
check_table("${analysis}"
    HEADINGS "^ +generation +at risk +fallen +censored +risk +95 % interval$"
    COLUMNS generation "at risk" fallen censored risk "95 % interval" LEFT "95 % interval"
    ROW "^ *[0-9]+ " COUNT ${risk_rows})

run_program(out err --batch ${FILE} -g ${GENERATIONS} -r 3 ${seeds} -v)
check_width("the batch summary" "${err}")
run_program(out err --risk ${FILE} -g ${GENERATIONS} -r 4 ${seeds} -v ${risk})
check_width("the risk summary" "${err}")

if(failures)
    # Indented, the lines keep their blanks in the message.
    set(report "${failures}--- the analysis:\n${analysis}")
    string(REPLACE "\n" "\n  " report "  ${report}")
    message(FATAL_ERROR "${FILE}, ${GENERATIONS} generations:\n${report}")
endif()
