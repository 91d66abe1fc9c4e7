#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows program into build-windows/: avstand.exe cross-built with MinGW-w64 against
# the cached Qt for Windows (built first when missing), then the portable folder as
# avstand-<version>-win64.zip and the installer avstand-<version>-win64.exe (NSIS).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=qt-windows-env.sh
. scripts/windows/qt-windows-env.sh

scripts/common/install-deps.sh
scripts/windows/build-qt-windows.sh
qt=$(qt_windows_prefix)
dir=build-windows

cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DAVSTAND_QT_WINDOWS="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DAVSTAND_BUILD_UI=ON -DAVSTAND_BUILD_TESTS=OFF -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && cpack -G "NSIS;ZIP" >/dev/null)
for f in "$dir"/avstand-*-win64.zip "$dir"/avstand-*-win64.exe; do
    echo "$f: $(du -h "$f" | cut -f1)"
done
