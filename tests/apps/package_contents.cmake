# Makes the packages of the build tree BUILD into OUT with cpack and lists
# them: the archive holds the programs and man pages under its top folder,
# the Debian package holds them under /usr with the man pages compressed,
# and names itself popsim at the project's VERSION.
file(REMOVE_RECURSE "${OUT}")
foreach(generator TGZ DEB)
    execute_process(COMMAND cpack --config "${BUILD}/CPackConfig.cmake" -G ${generator} -B "${OUT}"
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cpack -G ${generator} failed:\n${log}")
    endif()
endforeach()

set(top "popsim-${VERSION}-Linux")
execute_process(COMMAND tar tzf "${OUT}/${top}.tar.gz" OUTPUT_VARIABLE listing
    RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]*[^/\n]\n" files "${listing}")
list(TRANSFORM files STRIP)
list(SORT files)
set(expected ${top}/bin/popsim ${top}/bin/popsim-frame ${top}/share/man/man1/popsim-frame.1
    ${top}/share/man/man1/popsim.1)
if(NOT status EQUAL 0 OR NOT files STREQUAL expected)
    message(FATAL_ERROR "archive holds: ${files}\nexpected: ${expected}")
endif()

file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" files "${listing}")
list(TRANSFORM files STRIP)
list(SORT files)
set(expected ./usr/bin/popsim ./usr/bin/popsim-frame ./usr/share/man/man1/popsim-frame.1.gz
    ./usr/share/man/man1/popsim.1.gz)
if(NOT status EQUAL 0 OR NOT files STREQUAL expected)
    message(FATAL_ERROR "Debian package holds: ${files}\nexpected: ${expected}")
endif()
execute_process(COMMAND dpkg-deb --field ${debs} Package Version OUTPUT_VARIABLE fields)
if(NOT fields STREQUAL "Package: popsim\nVersion: ${VERSION}\n")
    message(FATAL_ERROR "Debian package fields: ${fields}")
endif()
file(REMOVE_RECURSE "${OUT}")
