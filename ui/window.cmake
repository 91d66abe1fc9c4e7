# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window and the application layer, kept in a library so the widget tests link the
# same code as the program.
add_library(avstand_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app.h
    ${CMAKE_CURRENT_LIST_DIR}/u_frmMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/u_frmMain.h
)
target_include_directories(avstand_ui PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/ui)
target_link_libraries(avstand_ui PUBLIC numctl calc Qt6::Widgets)
target_compile_definitions(avstand_ui PRIVATE AVSTAND_VERSION="${PROJECT_VERSION}")
# The window's icon, rendered from the SVG (icon.cmake), as the resource :/avstand.png.
include(${CMAKE_CURRENT_LIST_DIR}/icon.cmake)
qt_add_resources(avstand_ui avstand PREFIX / BASE ${AVSTAND_ICON_DIR}
                 FILES ${AVSTAND_ICON_DIR}/avstand.png)

if(EMSCRIPTEN)
    set(AVSTAND_TAHOMA_DIR /usr/share/wine/fonts CACHE PATH "Where fonts-wine's tahoma.ttf is")
    # Qt's own executable command adds what a page needs: its loader and the static plugins.
    qt_add_executable(avstand ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/web_page.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/web_page.h)
    target_link_libraries(avstand PRIVATE avstand_ui)
    # No code made at run time (embind would build its calls with new Function): the page's
    # Content-Security-Policy allows no eval.
    target_link_options(avstand PRIVATE -sDYNAMIC_EXECUTION=0)
    # A page has no executable file to name the application after.
    target_compile_definitions(avstand_ui PRIVATE AVSTAND_PROGRAM_FILE="avstand.js")
    # Nor any fonts: the window's comes along as a resource.
    qt_add_resources(avstand_ui fonts PREFIX /fonts BASE ${AVSTAND_TAHOMA_DIR}
                     FILES ${AVSTAND_TAHOMA_DIR}/tahoma.ttf)
else()
    add_executable(avstand ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
    target_link_libraries(avstand PRIVATE avstand_ui)
endif()

if(WIN32)
    # A GUI program (no console window) carrying MAINICON and its version block.
    set(AVSTAND_ICO ${AVSTAND_ICON_DIR}/avstand.ico)
    string(REPLACE "." "," AVSTAND_RC_VERSION ${PROJECT_VERSION})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/avstand.rc.in ${CMAKE_CURRENT_BINARY_DIR}/avstand.rc @ONLY)
    target_sources(avstand PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/avstand.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/avstand.rc PROPERTIES
                                OBJECT_DEPENDS ${AVSTAND_ICO})
    set_target_properties(avstand PROPERTIES WIN32_EXECUTABLE ON)
endif()
