# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as a portable folder (zip) and an NSIS installer: avstand.exe with the Qt
# libraries, the platform and style plugins and the MinGW-w64 runtime beside it, all stripped,
# and the licence texts that come with them.

set(AVSTAND_QT_WINDOWS "" CACHE PATH "Prefix of the cross-built Qt for Windows")
if(NOT AVSTAND_QT_WINDOWS)
    get_filename_component(AVSTAND_QT_WINDOWS "${Qt6Core_DIR}/../../.." ABSOLUTE)
endif()

install(TARGETS avstand RUNTIME DESTINATION .)
set(AVSTAND_QT_DLLS ${AVSTAND_QT_WINDOWS}/bin/Qt6Core.dll ${AVSTAND_QT_WINDOWS}/bin/Qt6Gui.dll
    ${AVSTAND_QT_WINDOWS}/bin/Qt6Widgets.dll)
install(FILES ${AVSTAND_QT_DLLS} DESTINATION .)
install(FILES ${AVSTAND_QT_WINDOWS}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${AVSTAND_QT_WINDOWS}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

# The runtime DLLs of the compiler that built the program.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE _gcc_s OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(AVSTAND_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(AVSTAND_RUNTIME_DLLS ${_stdcxx} ${_gcc_s} ${AVSTAND_WINPTHREAD_DLL})
foreach(dll IN LISTS AVSTAND_RUNTIME_DLLS)
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "MinGW-w64 runtime DLL not found: ${dll}")
    endif()
endforeach()
install(FILES ${AVSTAND_RUNTIME_DLLS} DESTINATION .)

# Release builds of Qt and the runtime keep their symbol tables; the installed copies lose them.
install(CODE "
    file(GLOB_RECURSE _dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(_dll IN LISTS _dlls)
        execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \${_dll} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
")

# The program's licence, and those of what travels with it: Qt (LGPL, with its other texts)
# and the MinGW-w64 runtime (GCC's runtime library exception, winpthreads).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY ${AVSTAND_QT_WINDOWS}/share/licenses/ DESTINATION licenses/qt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses/mingw-w64-gcc)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses/mingw-w64)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Avstand)
set(CPACK_PACKAGE_VENDOR Avstand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Avstand til parasittelement i trådantenner")
set(CPACK_PACKAGE_FILE_NAME avstand-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Avstand)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Avstand)
set(CPACK_PACKAGE_EXECUTABLES avstand Avstand)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_ZIP_COMPONENT_INSTALL OFF)

# A 64-bit installer for a 64-bit program: it writes the 64-bit registry view that Apps &
# Features reads, and runs where no 32-bit subsystem is installed.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME Avstand)
set(CPACK_NSIS_PACKAGE_NAME Avstand)
set(CPACK_NSIS_MUI_ICON ${AVSTAND_ICON_DIR}/avstand.ico)
set(CPACK_NSIS_MUI_UNIICON ${AVSTAND_ICON_DIR}/avstand.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME avstand.exe)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The installer records its folder under Software\Avstand\Avstand. The uninstaller removes that
# key only after these commands run, and the vendor key above it not at all: both go here, so
# that nothing is left behind.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "DeleteRegKey SHCTX 'Software\\\\Avstand\\\\Avstand'
  DeleteRegKey /ifempty SHCTX 'Software\\\\Avstand'")
include(CPack)
