# SPDX-License-Identifier: MIT
# The Debian package of the build tree BUILD, in OUT, one STEP at a time:
#   build    makes it with cpack;
#   lintian  finds no error or warning in it, nor a missing hardening flag
#            (for the programs built by the compiler COMPILER, a CMake
#            compiler id), and its changelog's latest entry is at VERSION;
#   install  installs it with dpkg, finds the programs (at VERSION), the man
#            pages and the documentation in place, and removes it again.
#            That changes the system: it is skipped, saying why, unless run
#            as root, with dpkg, for a package of this machine's architecture
#            that is not installed already.
if(STEP STREQUAL "build")
    file(REMOVE_RECURSE "${OUT}")
    execute_process(COMMAND cpack --config "${BUILD}/CPackConfig.cmake" -G DEB -B "${OUT}"
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cpack -G DEB failed:\n${log}")
    endif()
    return()
endif()

file(GLOB deb "${OUT}/*.deb")
list(LENGTH deb count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${OUT}, found: ${deb}")
endif()

if(STEP STREQUAL "lintian")
    execute_process(COMMAND "${LINTIAN}" --pedantic --display-info --fail-on none "${deb}"
        OUTPUT_VARIABLE report ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lintian failed (status ${status}):\n${report}${err}")
    endif()
    # Errors and warnings, and the notes that a hardening flag is missing.
    string(REGEX MATCHALL "(^|\n)([EW]: |I: [^ ]+ hardening-)[^\n]*" faults "${report}")
    # Built with fortify, clang still calls the printf family unchecked (it
    # lacks what glibc's checked versions need to pass variadic arguments),
    # and checks other calls only where it knows the buffer's size; a
    # program without such a call shows no checked function at all.
    if(COMPILER STREQUAL "Clang")
        list(FILTER faults EXCLUDE REGEX "hardening-no-fortify-functions")
    endif()
    if(faults)
        list(TRANSFORM faults STRIP)
        string(JOIN "\n" faults ${faults})
        message(FATAL_ERROR "lintian --pedantic on ${deb}:\n${faults}\n(all it said:\n${report})")
    endif()

    file(REMOVE_RECURSE "${OUT}/unpacked")
    execute_process(COMMAND dpkg-deb -x "${deb}" "${OUT}/unpacked" RESULT_VARIABLE status)
    execute_process(COMMAND gzip -dc "${OUT}/unpacked/usr/share/doc/popsim/changelog.gz"
        OUTPUT_FILE "${OUT}/changelog")
    execute_process(COMMAND dpkg-parsechangelog -l "${OUT}/changelog" -S Version
        OUTPUT_VARIABLE version RESULT_VARIABLE parsed)
    file(REMOVE_RECURSE "${OUT}/unpacked")
    if(NOT status EQUAL 0 OR NOT parsed EQUAL 0 OR NOT version STREQUAL "${VERSION}\n")
        message(FATAL_ERROR "the changelog's latest entry is at '${version}', not ${VERSION}")
    endif()
    return()
endif()

if(NOT STEP STREQUAL "install")
    message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()

function(skip reason)
    message("Skipped: the package is not installed: ${reason}")
    # Stops the script without failing it.
    set(POPSIM_SKIPPED TRUE PARENT_SCOPE)
endfunction()

find_program(DPKG dpkg)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT DPKG)
    skip("there is no dpkg")
elseif(NOT user STREQUAL "0")
    skip("that needs root")
else()
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE machine
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND dpkg-deb --field "${deb}" Architecture OUTPUT_VARIABLE architecture
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND dpkg-query -W "-f=\${Status}" popsim OUTPUT_VARIABLE installed
        ERROR_QUIET)
    if(NOT architecture STREQUAL machine)
        skip("it is for ${architecture}, this machine is ${machine}")
    elseif(installed AND NOT installed MATCHES " not-installed$")
        skip("a popsim package is on this machine already (${installed})")
    endif()
endif()
if(POPSIM_SKIPPED)
    return()
endif()

# dpkg waits for no lock: another installation on the machine makes it try
# again for a while.
function(run_dpkg)
    foreach(attempt RANGE 60)
        execute_process(COMMAND dpkg ${ARGN} OUTPUT_VARIABLE log ERROR_VARIABLE log
            RESULT_VARIABLE status)
        if(status EQUAL 0 OR NOT log MATCHES "lock")
            break()
        endif()
        execute_process(COMMAND sleep 2)
    endforeach()
    set(dpkg_status ${status} PARENT_SCOPE)
    set(dpkg_log "${log}" PARENT_SCOPE)
endfunction()

run_dpkg(--install "${deb}")
if(NOT dpkg_status EQUAL 0)
    run_dpkg(--purge popsim)
    message(FATAL_ERROR "dpkg --install ${deb} failed:\n${dpkg_log}")
endif()

set(problems "")
foreach(program popsim popsim-frame)
    execute_process(COMMAND /usr/bin/${program} --version OUTPUT_VARIABLE version
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT version STREQUAL "${program} ${VERSION}\n")
        string(APPEND problems "/usr/bin/${program} --version: ${status} '${version}'\n")
    endif()
    execute_process(COMMAND man -w ${program} OUTPUT_VARIABLE page ERROR_VARIABLE page)
    if(NOT page STREQUAL "/usr/share/man/man1/${program}.1.gz\n")
        string(APPEND problems "man -w ${program}: ${page}\n")
    endif()
endforeach()
foreach(doc copyright changelog.gz README.md LICENSE annotated.txt)
    if(NOT EXISTS /usr/share/doc/popsim/${doc})
        string(APPEND problems "/usr/share/doc/popsim/${doc} is missing\n")
    endif()
endforeach()

run_dpkg(--purge popsim)
if(NOT dpkg_status EQUAL 0)
    string(APPEND problems "dpkg --purge popsim failed:\n${dpkg_log}")
endif()
foreach(left /usr/bin/popsim /usr/bin/popsim-frame /usr/share/doc/popsim)
    if(EXISTS "${left}")
        string(APPEND problems "${left} is still there after dpkg --purge\n")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
