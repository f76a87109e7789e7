# SPDX-License-Identifier: MIT
# Run by cpack on the staged files before it makes a Debian package: man
# pages there are compressed with gzip -9n (no name, no time stamp, so the
# package is the same from the same sources).
file(GLOB_RECURSE staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1")
foreach(page IN LISTS staged)
    if(NOT page MATCHES "/man/man1/[^/]+\\.1$")
        continue()
    endif()
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${page}")
    endif()
endforeach()
