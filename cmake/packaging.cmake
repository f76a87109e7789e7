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
of every group is drawn after each generation as a bar chart on the terminal
(Hungarian screens). Batch runs write the time course of many seeded
replicates as CSV, and the analysis sets the Leslie matrix's growth rate,
stable age structure, R0 and generation time beside the simulated outcome.
popsim-frame shows the starting distribution and counts generations.")
set(POPSIM_PACKAGE_CONTACT "popsim maintainers <popsim@localhost>"
    CACHE STRING "Maintainer named in the packages")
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
# written for them (apps/windows/) and a parameter file to try stand beside
# them. (No man pages there.)
if(WIN32)
    set(CPACK_SYSTEM_NAME win64)
    install(FILES ${PROJECT_SOURCE_DIR}/tests/e2e/fixtures/annotated.txt DESTINATION .)
endif()

# Debian package: installed under /usr, its library dependencies found by
# dpkg-shlibdeps, its man pages compressed as Debian's policy asks.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack_per_generator.cmake")

include(CPack)
