# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# How a program for a web page is linked for size: it travels to every visitor, often over a
# phone's connection. The program and Qt's bare page of the benchmark (bench/web/bare) share it.
# emcc's link optimises the wasm with binaryen at -Oz; binaryen's wasm-opt then runs -Oz again
# until nothing more comes off (about 1 % of the program, half a minute here).
find_program(AVSTAND_WASM_OPT wasm-opt REQUIRED)
function(avstand_web_size target)
    target_link_options(${target} PRIVATE -Oz)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${AVSTAND_WASM_OPT} -Oz --converge
                               $<TARGET_FILE_DIR:${target}>/${target}.wasm
                               -o $<TARGET_FILE_DIR:${target}>/${target}.wasm
                       VERBATIM)
endfunction()
