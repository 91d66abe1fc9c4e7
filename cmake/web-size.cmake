# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# How a program for a web page is linked for size: it travels to every visitor, often over a
# phone's connection. The program and Qt's bare page of the benchmark (bench/web/bare) share it.
# emcc's link optimises the wasm with binaryen at -Oz; binaryen's wasm-opt then runs -Oz again
# until nothing more comes off (about 1 % of the program, half a minute here), and inlines every
# function of up to 8 instructions (-Oz alone inlines only those of 2): WebKit runs a page's wasm
# in an interpreter at first, where each call counts, and its `main` ran a third shorter for 1 %
# more to download; the other engines compile each function on its first call, now fewer of them.
# AVSTAND_WEB_PROFILING keeps the functions' names in the wasm, for a profile of the start
# (bench/web/start_profile.mjs) and of the size (scripts/web/size-profile.py); never for the site
# that is shipped.
find_program(AVSTAND_WASM_OPT wasm-opt REQUIRED)
option(AVSTAND_WEB_PROFILING "Keep function names in the wasm for profiling" OFF)
function(avstand_web_size target)
    target_link_options(${target} PRIVATE -Oz)
    set(names)
    if(AVSTAND_WEB_PROFILING)
        # The linker's map beside it tells which library each function and each piece of data
        # came from (scripts/web/size-profile.py). emcc drops the linker's --Map, but not
        # --print-map, whose map the linker prints on its output, kept here.
        target_link_options(${target} PRIVATE --profiling-funcs LINKER:--print-map)
        set(launcher ${CMAKE_CURRENT_BINARY_DIR}/${target}-keep-map.sh)
        file(WRITE ${launcher} "#!/bin/sh\nexec \"$@\" >${CMAKE_BINARY_DIR}/${target}.map\n")
        file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK ${launcher})
        set(names -g)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${AVSTAND_WASM_OPT} -Oz --always-inline-max-function-size=8 --converge
                               ${names}
                               $<TARGET_FILE_DIR:${target}>/${target}.wasm
                               -o $<TARGET_FILE_DIR:${target}>/${target}.wasm
                       VERBATIM)
endfunction()
