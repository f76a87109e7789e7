# SPDX-License-Identifier: MIT
# A Windows program of this build needs no DLL beside it: the C++ and GCC
# runtime libraries and winpthreads are linked in, so it imports from the
# system's own DLLs alone. OBJDUMP: the build's objdump, which reads the
# target's programs.
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(TRANSFORM imports TOLOWER)
if(NOT imports)
    message(FATAL_ERROR "${PROGRAM} imports nothing: its headers cannot be read")
endif()
set(system kernel32.dll msvcrt.dll shell32.dll)
foreach(dll ${imports})
    list(FIND system "${dll}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} needs ${dll}, which is no system DLL")
    endif()
endforeach()
