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
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=qt-windows-env.sh
. "$root/scripts/qt-windows-env.sh"
# shellcheck source=qt-source.sh
. "$root/scripts/qt-source.sh"

prefix=$(qt_windows_prefix)
if [ -f "$prefix/.complete" ]; then
  [ "${1:-}" = --cached ] || echo "Qt for Windows is in $prefix"
  exit 0
fi
# --cached: only tell whether the cache holds a complete build.
[ "${1:-}" = --cached ] && exit 1
"$root/scripts/install-deps.sh"

fetch_and_configure() {
qt_fetch_source "$work"
src=$(qt_source_dir "$work")

echo "== configuring Qt for Windows"
cmake -G Ninja -S "$src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${QT_WINDOWS_OPTIONS[@]}" >"$work/configure.log"
}

build_and_install() {
src=$(qt_source_dir "$work")
echo "== building Qt for Windows ($(ninja -C "$work/build" -n 2>/dev/null | tail -n1 | sed 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/') steps; 40 to 90 minutes on 2 cores)"
cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build" >/dev/null
qt_keep_licences "$src" "$prefix"
rm -rf "$work"
touch "$prefix/.complete"
elapsed=$(($(date +%s) - started))
echo "Qt for Windows built in $((elapsed / 60)) min $((elapsed % 60)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
}

started=$(date +%s)
work="$prefix.work"
rm -rf "$prefix"
# An interrupted build of the same source and options goes on where it stopped.
if [ -f "$work/build/build.ninja" ]; then
  echo "== resuming the build in $work"
else
  rm -rf "$work"
  fetch_and_configure
fi
build_and_install
exit 0
