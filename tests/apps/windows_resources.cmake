# SPDX-License-Identifier: MIT
# A Windows program of this build carries what Explorer and the system read
# from it: an icon, a version resource naming the product, the program and
# VERSION with the licence, and a manifest that makes it long-path aware and
# names the versions it supports. WRESTOOL reads the resources.
if(NOT WRESTOOL)
    message(FATAL_ERROR "wrestool (Debian's icoutils) is needed to read the resources")
endif()
execute_process(COMMAND "${WRESTOOL}" -l "${PROGRAM}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
foreach(type "type=group_icon" "type=version" "--type=24")
    string(FIND "${listing}" "${type}" at)
    if(NOT status EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} has no ${type} resource:\n${listing}")
    endif()
endforeach()

# The version resource's strings are UTF-16: compare them as hexadecimal.
function(utf16_hex text out)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
    set(${out} "${hex}" PARENT_SCOPE)
endfunction()
execute_process(COMMAND "${WRESTOOL}" -x --raw -t 16 "${PROGRAM}" OUTPUT_FILE "${PROGRAM}.version")
file(READ "${PROGRAM}.version" version HEX)
file(REMOVE "${PROGRAM}.version")
foreach(pair "ProductName|popsim" "FileVersion|${VERSION}" "ProductVersion|${VERSION}"
        "OriginalFilename|${NAME}.exe" "LegalCopyright|Copyright (c) 2026 the popsim authors. MIT License.")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 key)
    list(GET pair 1 value)
    utf16_hex("${key}" key_hex)
    utf16_hex("${value}" value_hex)
    # The key, its terminating zero, padding to a 4-byte boundary, the value.
    if(NOT version MATCHES "${key_hex}0000(0000)?${value_hex}0000")
        message(FATAL_ERROR "${PROGRAM}'s version resource lacks ${key} = ${value}")
    endif()
endforeach()

execute_process(COMMAND "${WRESTOOL}" -x --raw -t 24 "${PROGRAM}" OUTPUT_VARIABLE manifest)
foreach(needle
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"
        "<requestedExecutionLevel level=\"asInvoker\"")
    string(FIND "${manifest}" "${needle}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM}'s manifest lacks ${needle}:\n${manifest}")
    endif()
endforeach()
