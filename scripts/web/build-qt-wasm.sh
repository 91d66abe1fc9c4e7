#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the least Qt the program needs in a web page (Core, Gui, Widgets and the wasm platform
# plugin) with Debian's emscripten, from the source of Debian's own qt6-base, the same version as
# the host's Qt tools. Installs into a cache outside the checkout (printed at the end); does
# nothing when that cache is complete. With --cached it only answers, by its exit status, whether
# the cache is complete; with --configure-only it fetches and configures, and stops there (a later
# run builds on from that configuration).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=qt-wasm-env.sh
. "$root/scripts/web/qt-wasm-env.sh"
# shellcheck source=qt-source.sh
. "$root/scripts/common/qt-source.sh"

mode=${1:-}
prefix=$(qt_wasm_prefix)
if [ -f "$prefix/.complete" ]; then
  [ "$mode" = --cached ] || echo "Qt for WebAssembly is in $prefix"
  exit 0
fi
# --cached: only tell whether the cache holds a complete build.
[ "$mode" = --cached ] && exit 1
"$root/scripts/common/install-deps.sh"
EMSDK=$(qt_wasm_emsdk)
export EMSDK
# Qt's resources carry the date of its Debian source, not the times of the unpacked files (rcc).
SOURCE_DATE_EPOCH=$(qt_source_date)
export SOURCE_DATE_EPOCH
PATH=$(qt_wasm_em_config_shim):$PATH

# configure SRC WORK
configure() {
  local p flags
  for p in "$QT_WASM_PATCHES"/*.patch; do
    echo "== applying $(basename "$p")"
    patch -p1 -N -s -d "$1" <"$p"
  done
  # Qt built in any folder of any home is the same: its source and build folders are named by
  # what they are.
  flags=$(qt_wasm_prefix_maps "$1=/qt6-base" "$2/build=/qt6-base-build")
  cmake -G Ninja -S "$1" -B "$2/build" \
    -DCMAKE_TOOLCHAIN_FILE="$QT_WASM_TOOLCHAIN" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${QT_WASM_OPTIONS[@]}" >"$2/configure.log" 2>&1 ||
    { tail -n 30 "$2/configure.log" >&2; exit 1; }
  grep -E 'Emscripten|emscripten' "$2/configure.log" | head -n 3 || true
}

qt_build_cached WebAssembly "$prefix" "about 40 minutes" configure "$mode"
