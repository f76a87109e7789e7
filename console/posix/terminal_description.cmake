# SPDX-License-Identifier: MIT
# The terminal's description comes from the terminfo database, through the
# library that reads it. Without the library every terminal is taken to have
# every control, which is what the program sent everywhere before it read
# descriptions. Included where the console library is made.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(POPSIM_TINFO QUIET tinfo)
endif()
option(POPSIM_TERMINFO "Read the terminal's description from the terminfo database"
    ${POPSIM_TINFO_FOUND})
if(POPSIM_TERMINFO AND NOT POPSIM_TINFO_FOUND)
    message(FATAL_ERROR "POPSIM_TERMINFO is on, but pkg-config finds no tinfo library")
endif()
if(POPSIM_TERMINFO)
    set(popsim_description ${CMAKE_CURRENT_LIST_DIR}/terminal_description_terminfo.cpp)
    target_sources(popsim_console PRIVATE ${popsim_description})
    # Only the library and its headers: the flags its description adds
    # (_XOPEN_SOURCE) would change what the rest of the console compiles as.
    set_property(SOURCE ${popsim_description} APPEND PROPERTY
        INCLUDE_DIRECTORIES ${POPSIM_TINFO_INCLUDE_DIRS})
    target_link_libraries(popsim_console PRIVATE ${POPSIM_TINFO_LINK_LIBRARIES})
else()
    message(STATUS "tinfo not found: every terminal is taken to have every control")
    target_sources(popsim_console PRIVATE ${CMAKE_CURRENT_LIST_DIR}/terminal_description_fixed.cpp)
endif()
