# SPDX-License-Identifier: MIT
# Every unit of the POSIX side compiled once more as POSIX.1-2008 alone, with
# the GNU extensions switched off: a call or a name that not every POSIX
# system has (pipe2, NSIG, dl_iterate_phdr) then fails the build. The units
# are those of the libraries and programs as built, so a new one is checked
# without being listed here. Only the one unit that needs glibc's extensions
# is left out; the portable unit that takes its place elsewhere is checked
# instead.
set(popsim_beyond_posix ${PROJECT_SOURCE_DIR}/sim/call_stack_glibc.cpp)
set(popsim_posix_alternatives ${PROJECT_SOURCE_DIR}/sim/call_stack_posix.cpp)

foreach(target popsim_console popsim_extended popsim_sim popsim_entry popsim_headless popsim
        popsim-frame)
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    set(units)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE)
        if(source MATCHES "\\.cpp$" AND NOT source IN_LIST popsim_beyond_posix)
            list(APPEND units ${source})
        endif()
    endforeach()
    if(target STREQUAL popsim_sim)
        list(APPEND units ${popsim_posix_alternatives})
        list(REMOVE_DUPLICATES units)
    endif()
    add_library(${target}_strict_posix OBJECT ${units})
    target_include_directories(${target}_strict_posix PRIVATE ${PROJECT_SOURCE_DIR}
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}_strict_posix PRIVATE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${target}_strict_posix PRIVATE -U_GNU_SOURCE
        -D_POSIX_C_SOURCE=200809L -include ${CMAKE_CURRENT_LIST_DIR}/prelude.h)
endforeach()
