# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The application icon is drawn once, as ui/avstand.svg; every picture of it is made from that
# at build time, by packaged tools: rsvg-convert renders each size, ImageMagick reduces the
# 48 x 48 one to 256 colours with a 1-bit mask (the window's icon, and the image Windows shows
# for MAINICON where it wants a classic icon), and icotool from icoutils assembles the Windows
# icon file. Sets AVSTAND_ICON_DIR, where they are written:
#   avstand-SIZE.png   full colour, SIZE 16, 32, 48 and 256
#   avstand.png        48 x 48, 256 colours
#   avstand.ico        16, 32 and 256 in full colour (PNG) and the 256-colour 48 x 48 image
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(AVSTAND_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/avstand.svg)
# dist/ installs them too.
set(AVSTAND_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icon CACHE INTERNAL "The rendered icons")
file(MAKE_DIRECTORY ${AVSTAND_ICON_DIR})
set(icon_sizes 16 32 48 256)
foreach(size IN LISTS icon_sizes)
    add_custom_command(OUTPUT ${AVSTAND_ICON_DIR}/avstand-${size}.png
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size}
                               -o ${AVSTAND_ICON_DIR}/avstand-${size}.png ${AVSTAND_ICON_SVG}
                       DEPENDS ${AVSTAND_ICON_SVG}
                       VERBATIM)
endforeach()
# A palette image keeps only full or no coverage: the edge is cut where the rendering is half
# covered. No time stamps, so the same drawing gives the same file.
add_custom_command(OUTPUT ${AVSTAND_ICON_DIR}/avstand.png
                   COMMAND ${IMAGEMAGICK_CONVERT} ${AVSTAND_ICON_DIR}/avstand-48.png
                           -channel A -threshold 50% +channel -colors 255 -strip
                           -define png:exclude-chunks=date,time
                           PNG8:${AVSTAND_ICON_DIR}/avstand.png
                   DEPENDS ${AVSTAND_ICON_DIR}/avstand-48.png
                   VERBATIM)
add_custom_command(OUTPUT ${AVSTAND_ICON_DIR}/avstand.ico
                   COMMAND ${ICOTOOL} --create -o ${AVSTAND_ICON_DIR}/avstand.ico
                           --raw=${AVSTAND_ICON_DIR}/avstand-16.png
                           --raw=${AVSTAND_ICON_DIR}/avstand-32.png
                           --bit-depth=8 ${AVSTAND_ICON_DIR}/avstand.png
                           --raw=${AVSTAND_ICON_DIR}/avstand-256.png
                   DEPENDS ${AVSTAND_ICON_DIR}/avstand-16.png ${AVSTAND_ICON_DIR}/avstand-32.png
                           ${AVSTAND_ICON_DIR}/avstand.png ${AVSTAND_ICON_DIR}/avstand-256.png
                   VERBATIM)
set(icon_files ${AVSTAND_ICON_DIR}/avstand.png ${AVSTAND_ICON_DIR}/avstand.ico)
foreach(size IN LISTS icon_sizes)
    list(APPEND icon_files ${AVSTAND_ICON_DIR}/avstand-${size}.png)
endforeach()
add_custom_target(avstand_icon ALL DEPENDS ${icon_files})
