# SPDX-License-Identifier: MIT
# Read by cpack once per generator, with CPACK_GENERATOR set to it.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake"
        "${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake")
endif()
