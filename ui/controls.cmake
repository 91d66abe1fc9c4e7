# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
add_library(numctl STATIC
    ${CMAKE_CURRENT_LIST_DIR}/numtext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numedit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numlab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numframe.h
    ${CMAKE_CURRENT_LIST_DIR}/accessible.cpp
)
target_include_directories(numctl PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/ui)
target_link_libraries(numctl PUBLIC calc Qt6::Widgets)

# Windows' virtual keys in the terms of the fields' key decisions; built everywhere so that the
# keymap tests cover it.
add_library(keymap_vk STATIC ${CMAKE_CURRENT_LIST_DIR}/keymap_vk.cpp)
set_target_properties(keymap_vk PROPERTIES AUTOMOC OFF)
target_include_directories(keymap_vk PUBLIC ${PROJECT_SOURCE_DIR}/ui)
target_link_libraries(keymap_vk PUBLIC Qt6::Core)

# A browser's key codes and characters in the same terms; plain code, tested everywhere too.
add_library(keymap_web STATIC ${CMAKE_CURRENT_LIST_DIR}/keymap_web.cpp)
set_target_properties(keymap_web PROPERTIES AUTOMOC OFF)
target_include_directories(keymap_web PUBLIC ${PROJECT_SOURCE_DIR}/ui)
target_link_libraries(keymap_web PUBLIC Qt6::Core)

if(EMSCRIPTEN)
    target_sources(numctl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/keymap_wasm.cpp)
    target_link_libraries(numctl PRIVATE keymap_web)
    return()
endif()
if(WIN32)
    target_sources(numctl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/keymap_win.cpp)
    target_link_libraries(numctl PRIVATE keymap_vk)
    return()
endif()
target_sources(numctl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/keymap.cpp)

# With the display's keymap a field knows the characters printed on a key whatever Shift does;
# without it, sign and separator keys fall back to Qt's key codes. The keymap comes from the X
# server (xkbcommon-x11) or from the Wayland compositor (libwayland-client), each optional.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(AVSTAND_XKB QUIET IMPORTED_TARGET xkbcommon)
    pkg_check_modules(AVSTAND_XKB_X11 QUIET IMPORTED_TARGET xkbcommon-x11)
    pkg_check_modules(AVSTAND_WAYLAND QUIET IMPORTED_TARGET wayland-client)
endif()

# Qt hands out its Wayland display through a public interface from 6.5 on, before that only
# through its platform headers.
set(AVSTAND_QT_WAYLAND_DISPLAY FALSE)
if(Qt6Gui_VERSION VERSION_GREATER_EQUAL 6.5)
    set(AVSTAND_QT_WAYLAND_DISPLAY TRUE)
elseif(TARGET Qt6::GuiPrivate)
    get_target_property(_avstand_qpa_dirs Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS _avstand_qpa_dirs)
        if(EXISTS "${dir}/qpa/qplatformnativeinterface.h")
            set(AVSTAND_QT_WAYLAND_DISPLAY TRUE)
        endif()
    endforeach()
endif()

if(AVSTAND_XKB_FOUND)
    # The shared part, also linked by the keymap tests.
    add_library(keymap_xkb STATIC ${CMAKE_CURRENT_LIST_DIR}/keymap_xkb.cpp)
    set_target_properties(keymap_xkb PROPERTIES AUTOMOC OFF)
    target_include_directories(keymap_xkb PUBLIC ${PROJECT_SOURCE_DIR}/ui)
    target_link_libraries(keymap_xkb PUBLIC Qt6::Core PkgConfig::AVSTAND_XKB)
    target_link_libraries(numctl PRIVATE keymap_xkb)
endif()

if(AVSTAND_XKB_FOUND AND AVSTAND_XKB_X11_FOUND)
    target_sources(numctl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/keymap_x11.cpp)
    target_compile_definitions(numctl PRIVATE AVSTAND_HAVE_XKB_X11)
    target_link_libraries(numctl PRIVATE PkgConfig::AVSTAND_XKB_X11)
else()
    message(STATUS "xkbcommon-x11 not found: on X11 entry fields use Qt key codes for sign and separator keys")
endif()

if(AVSTAND_XKB_FOUND AND AVSTAND_WAYLAND_FOUND AND AVSTAND_QT_WAYLAND_DISPLAY)
    target_sources(numctl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/keymap_wayland.cpp)
    target_compile_definitions(numctl PRIVATE AVSTAND_HAVE_WAYLAND)
    target_link_libraries(numctl PRIVATE PkgConfig::AVSTAND_WAYLAND)
    if(Qt6Gui_VERSION VERSION_LESS 6.5)
        target_link_libraries(numctl PRIVATE Qt6::GuiPrivate)
    endif()
else()
    message(STATUS "wayland-client or Qt's Wayland display not found: on Wayland entry fields use Qt key codes for sign and separator keys")
endif()
