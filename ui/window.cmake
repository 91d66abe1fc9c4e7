# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window and the application layer, kept in a library so the widget tests link the
# same code as the program.
add_library(avstand_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app.h
    ${CMAKE_CURRENT_LIST_DIR}/u_frmMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/u_frmMain.h
    ${CMAKE_CURRENT_LIST_DIR}/avstand.qrc
)
target_include_directories(avstand_ui PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/ui)
target_link_libraries(avstand_ui PUBLIC numctl calc Qt6::Widgets)
target_compile_definitions(avstand_ui PRIVATE AVSTAND_VERSION="${PROJECT_VERSION}")

add_executable(avstand ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(avstand PRIVATE avstand_ui)

if(WIN32)
    # A GUI program (no console window) carrying MAINICON and its version block.
    set(AVSTAND_ICO ${CMAKE_CURRENT_LIST_DIR}/avstand.ico)
    string(REPLACE "." "," AVSTAND_RC_VERSION ${PROJECT_VERSION})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/avstand.rc.in ${CMAKE_CURRENT_BINARY_DIR}/avstand.rc @ONLY)
    target_sources(avstand PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/avstand.rc)
    set_target_properties(avstand PROPERTIES WIN32_EXECUTABLE ON)
endif()
