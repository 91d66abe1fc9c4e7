#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the least Qt the Windows program needs (Core, Gui, Widgets, the windows platform
# plugin and the windowsvista style) with MinGW-w64, from the source of Debian's own qt6-base,
# the same version as the host's Qt tools. apt fetches and verifies the source from the deb-src
# twins of the machine's own apt sources, kept in a private apt state so the system's apt
# configuration is not touched. Installs into a cache outside the checkout (printed at the end);
# does nothing when that cache is complete. With --cached it only answers, by its exit status,
# whether the cache is complete.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=qt-windows-env.sh
. "$root/scripts/windows/qt-windows-env.sh"
# shellcheck source=qt-source.sh
. "$root/scripts/common/qt-source.sh"

prefix=$(qt_windows_prefix)
if [ -f "$prefix/.complete" ]; then
  [ "${1:-}" = --cached ] || echo "Qt for Windows is in $prefix"
  exit 0
fi
# --cached: only tell whether the cache holds a complete build.
[ "${1:-}" = --cached ] && exit 1
"$root/scripts/common/install-deps.sh"

# configure SRC WORK
configure() {
  cmake -G Ninja -S "$1" -B "$2/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${QT_WINDOWS_OPTIONS[@]}" >"$2/configure.log"
}

qt_build_cached Windows "$prefix" "about 50 minutes" configure
