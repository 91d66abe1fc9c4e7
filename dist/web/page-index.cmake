# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run at build time, once the program is linked: the page from index.html.in, with the window's
# caption and the size of the program's wasm, against which the page counts its download (a
# compressed transfer tells only the compressed size).
#   cmake -DIN=index.html.in -DOUT=index.html -DWASM=avstand.wasm -DAVSTAND_CAPTION=... -P page-index.cmake
file(SIZE ${WASM} AVSTAND_WASM_BYTES)
configure_file(${IN} ${OUT} @ONLY)
