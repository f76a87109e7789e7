# SPDX-License-Identifier: MIT
# popsim-frame must not contain the model's step, compaction or thinning: its
# edition's step is empty, and nothing else may pull them in.
# NM: the build's nm, which reads the target machine's objects.
if(NOT NM)
    set(NM nm)
endif()
execute_process(COMMAND "${NM}" -C "${PROGRAM}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
foreach(name advance_generation compact_population relieve_overpopulation uniform_random)
    if(symbols MATCHES "sim::${name}\\(")
        message(FATAL_ERROR "${PROGRAM} contains sim::${name}")
    endif()
endforeach()
if(NOT symbols MATCHES "sim::draw_frame\\(")
    message(FATAL_ERROR "${PROGRAM} has no sim::draw_frame: the symbols cannot be read")
endif()
