# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Build for WebAssembly with Debian's emscripten (emcc needs NODE_PATH=/usr/share/nodejs, which
# scripts/web/test-wasm-calc.sh sets). Programs run under node: its fetch cannot read the .wasm from
# a file path, so the loader falls back on reading the file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# C++ exceptions carry the calculations' failures and GoogleTest's; emscripten disables them by
# default. The runtime exits with main's status, which CTest reads.
string(APPEND CMAKE_CXX_FLAGS_INIT " -fwasm-exceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fwasm-exceptions -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1")

find_program(AVSTAND_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${AVSTAND_NODE} --no-experimental-fetch)
