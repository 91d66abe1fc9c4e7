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

# With the X server's keymap a field knows the characters printed on a key whatever Shift does;
# without it, sign and separator keys fall back to Qt's key codes.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(AVSTAND_XKB_X11 QUIET IMPORTED_TARGET xkbcommon-x11 xkbcommon)
endif()
if(AVSTAND_XKB_X11_FOUND)
    target_compile_definitions(numctl PRIVATE AVSTAND_HAVE_XKB_X11)
    target_link_libraries(numctl PRIVATE PkgConfig::AVSTAND_XKB_X11)
else()
    message(STATUS "xkbcommon-x11 not found: entry fields use Qt key codes for sign and separator keys")
endif()
