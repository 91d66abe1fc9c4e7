# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DREFUSAL=REGEX -P expect_refusal.cmake -- COMMAND...: passes only when COMMAND fails (a
# non-zero exit) and says what REGEX matches. A refusal printed by a command that then succeeds,
# or a failure with another message, does not pass.
set(command)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(after_dashes)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(after_dashes TRUE)
    endif()
endforeach()
if(NOT command OR NOT DEFINED REFUSAL)
    message(FATAL_ERROR "usage: cmake -DREFUSAL=REGEX -P expect_refusal.cmake -- COMMAND...")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc STREQUAL "0")
    message(FATAL_ERROR "the command succeeded where it should have refused")
endif()
if(NOT out MATCHES "${REFUSAL}")
    message(FATAL_ERROR "the command failed (${rc}), but without the refusal: ${REFUSAL}")
endif()
