# SPDX-License-Identifier: MIT
# Makes the packages of the build tree BUILD into OUT with cpack, for each of
# GENERATORS (|-separated), and lists them. The archive (TGZ or ZIP, named
# ARCHIVE) holds exactly ARCHIVE_FILES (|-separated) under its top folder of
# the same name, and of them CRLF_FILES (|-separated, if any) end every line
# in CR LF; a Debian package holds the programs, man pages and documentation
# under /usr with the man pages and changelog compressed, and names itself
# popsim at VERSION.
string(REPLACE "|" ";" generators "${GENERATORS}")
string(REPLACE "|" ";" archive_files "${ARCHIVE_FILES}")
file(REMOVE_RECURSE "${OUT}")
foreach(generator ${generators})
    execute_process(COMMAND cpack --config "${BUILD}/CPackConfig.cmake" -G ${generator} -B "${OUT}"
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cpack -G ${generator} failed:\n${log}")
    endif()
endforeach()

string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top "${ARCHIVE}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${OUT}/${ARCHIVE}" OUTPUT_VARIABLE listing
    RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]*[^/\n]\n" files "${listing}")
list(TRANSFORM files STRIP)
list(SORT files)
list(TRANSFORM archive_files PREPEND "${top}/")
list(SORT archive_files)
if(NOT status EQUAL 0 OR NOT files STREQUAL archive_files)
    message(FATAL_ERROR "${ARCHIVE} holds: ${files}\nexpected: ${archive_files}")
endif()

if(CRLF_FILES)
    string(REPLACE "|" ";" crlf_files "${CRLF_FILES}")
    file(MAKE_DIRECTORY "${OUT}/unpacked")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${OUT}/${ARCHIVE}"
        WORKING_DIRECTORY "${OUT}/unpacked" RESULT_VARIABLE status)
    foreach(name ${crlf_files})
        # As hexadecimal bytes, each followed by a blank (a plain read would
        # drop the CRs): no LF (0a) is left once the CRLFs are taken out.
        file(READ "${OUT}/unpacked/${top}/${name}" bytes HEX)
        string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
        string(REPLACE "0d 0a " "" bare "${bytes}")
        if(NOT status EQUAL 0 OR bare MATCHES "(^| )0a " OR bare STREQUAL bytes)
            message(FATAL_ERROR "${name} in ${ARCHIVE} has not CRLF line ends throughout")
        endif()
    endforeach()
endif()

list(FIND generators DEB deb_at)
if(NOT deb_at EQUAL -1)
    file(GLOB debs "${OUT}/*.deb")
    list(LENGTH debs count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one .deb, found: ${debs}")
    endif()
    execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE listing
        RESULT_VARIABLE status)
    string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" files "${listing}")
    list(TRANSFORM files STRIP)
    list(SORT files)
    set(expected ./usr/bin/popsim ./usr/bin/popsim-frame ./usr/share/man/man1/popsim-frame.1.gz
        ./usr/share/man/man1/popsim.1.gz ./usr/share/doc/popsim/LICENSE
        ./usr/share/doc/popsim/README.md ./usr/share/doc/popsim/annotated.txt
        ./usr/share/doc/popsim/changelog.gz ./usr/share/doc/popsim/copyright)
    list(SORT expected)
    if(NOT status EQUAL 0 OR NOT files STREQUAL expected)
        message(FATAL_ERROR "Debian package holds: ${files}\nexpected: ${expected}")
    endif()
    execute_process(COMMAND dpkg-deb --field ${debs} Package Version OUTPUT_VARIABLE fields)
    if(NOT fields STREQUAL "Package: popsim\nVersion: ${VERSION}\n")
        message(FATAL_ERROR "Debian package fields: ${fields}")
    endif()
endif()
file(REMOVE_RECURSE "${OUT}")
