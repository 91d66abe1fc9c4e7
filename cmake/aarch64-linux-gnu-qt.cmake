# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build of the whole program for arm64: the compiler and emulator of
# aarch64-linux-gnu.cmake, with Debian's arm64 Qt unpacked into the sysroot named by the
# environment variable AVSTAND_ARM64_SYSROOT (scripts/arm64/run-arm64-window.sh makes it). Qt's
# code generators (moc, rcc) are the host's.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)

set(AVSTAND_ARM64_SYSROOT "$ENV{AVSTAND_ARM64_SYSROOT}")
if(NOT IS_DIRECTORY "${AVSTAND_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
    message(FATAL_ERROR "AVSTAND_ARM64_SYSROOT does not name an unpacked arm64 sysroot")
endif()

list(PREPEND CMAKE_FIND_ROOT_PATH "${AVSTAND_ARM64_SYSROOT}")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The libraries Qt pulls in are found in the sysroot, at link time and under the emulator.
foreach(lib lib/aarch64-linux-gnu usr/lib/aarch64-linux-gnu)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${AVSTAND_ARM64_SYSROOT}/${lib}")
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${AVSTAND_ARM64_SYSROOT}")
