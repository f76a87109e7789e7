# SPDX-License-Identifier: MIT
# Packages of the installed programs and man pages, made by cpack from the
# build tree (cpack -G TGZ, cpack -G DEB; on Windows cpack -G ZIP, with the
# two programs, the README and an example parameter file). Each platform
# lists its own generators; a platform without a list gets the portable
# archive alone.
set(CPACK_PACKAGE_NAME popsim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "age-structured population simulator with a live text bar chart")
set(CPACK_PACKAGE_DESCRIPTION
    "popsim follows every individual of an age-structured population: each dies with
its group's death rate or survives, a survivor bears one newborn with its
group's birth rate, and every survivor moves up one age group. The head count
of every group is drawn after each generation as a bar chart on the terminal,
in Hungarian or, with --lang=en, in English. Batch runs write the time course
of many seeded replicates as CSV, and the analysis sets the Leslie matrix's
growth rate, stable age structure, R0 and generation time beside the
simulated outcome.
popsim-frame shows the starting distribution and counts generations.")
# A packager names themselves here (docs/packaging.md). The default has the
# form a package's maintainer field needs, at a domain reserved never to
# exist, so that no mail about the package reaches a stranger.
set(POPSIM_PACKAGE_CONTACT "popsim maintainers <maintainers@popsim.invalid>"
    CACHE STRING "Maintainer named in the packages: Name <address>")
# A build tree configured before keeps the earlier default, an address at
# localhost, which no package may name: it gives way to the new one.
if(POPSIM_PACKAGE_CONTACT STREQUAL "popsim maintainers <popsim@localhost>")
    set(POPSIM_PACKAGE_CONTACT "popsim maintainers <maintainers@popsim.invalid>"
        CACHE STRING "Maintainer named in the packages: Name <address>" FORCE)
endif()
set(CPACK_PACKAGE_CONTACT "${POPSIM_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

if(NOT DEFINED CPACK_GENERATOR)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        set(CPACK_GENERATOR TGZ DEB)
    elseif(WIN32)
        set(CPACK_GENERATOR ZIP)
    else()
        set(CPACK_GENERATOR TGZ)
    endif()
endif()

# A Windows user unpacks the ZIP and double-clicks a program: a README
# written for them (apps/windows/), a parameter file to try, the licence and
# the notices of the runtime linked into the programs stand beside them (the
# texts with Windows' line ends, so that every editor shows their lines). No
# man pages there. Elsewhere the README, the licence and the example go with
# the other documentation.
if(WIN32)
    set(CPACK_SYSTEM_NAME win64)
    install(FILES ${PROJECT_SOURCE_DIR}/tests/e2e/fixtures/annotated.txt DESTINATION .)
    foreach(text LICENSE THIRD-PARTY-NOTICES)
        file(READ ${PROJECT_SOURCE_DIR}/${text} content)
        string(REPLACE "\n" "\r\n" content "${content}")
        file(WRITE ${PROJECT_BINARY_DIR}/windows/${text}.txt "${content}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
        install(FILES ${PROJECT_BINARY_DIR}/windows/${text}.txt DESTINATION .)
    endforeach()
else()
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        ${PROJECT_SOURCE_DIR}/tests/e2e/fixtures/annotated.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Debian package: installed under /usr, its library dependencies found by
# dpkg-shlibdeps, its man pages and changelog compressed as Debian's policy
# asks, with a copyright file in the machine-readable format, made from
# LICENSE, and the changelog signed by the maintainer.
if(NOT WIN32)
    # LICENSE: a title, the copyright line, a blank line and the text.
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
        message(FATAL_ERROR "LICENSE has no copyright line followed by the text")
    endif()
    set(popsim_copyright "${CMAKE_MATCH_1}")
    # The text indented by one blank, blank lines as " .".
    string(REPLACE "\n\n" "\n.\n" popsim_licence " ${CMAKE_MATCH_2}")
    string(REPLACE "\n" "\n " popsim_licence "${popsim_licence}")
    set(debian_docs ${PROJECT_BINARY_DIR}/debian)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${debian_docs}/copyright @ONLY)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_docs}/changelog @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
    set(CPACK_POPSIM_DEBIAN_DOCS ${debian_docs})
    set(CPACK_POPSIM_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack_per_generator.cmake")

include(CPack)
