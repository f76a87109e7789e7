# SPDX-License-Identifier: MIT
# Run by cpack on the staged files before it makes a Debian package: the
# copyright file and the changelog, which only a Debian package has, go in
# beside the other documentation, the changelog compressed with gzip -9n
# (no name, no time stamp) as Debian's policy asks.
set(docdir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/${CPACK_POPSIM_DOCDIR}")
file(MAKE_DIRECTORY "${docdir}")
file(COPY "${CPACK_POPSIM_DEBIAN_DOCS}/copyright" DESTINATION "${docdir}")
execute_process(COMMAND gzip -9nc "${CPACK_POPSIM_DEBIAN_DOCS}/changelog"
    OUTPUT_FILE "${docdir}/changelog.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${CPACK_POPSIM_DEBIAN_DOCS}/changelog")
endif()
