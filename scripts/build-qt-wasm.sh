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
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=qt-wasm-env.sh
. "$root/scripts/qt-wasm-env.sh"
# shellcheck source=qt-source.sh
. "$root/scripts/qt-source.sh"

mode=${1:-}
prefix=$(qt_wasm_prefix)
if [ -f "$prefix/.complete" ]; then
  [ "$mode" = --cached ] || echo "Qt for WebAssembly is in $prefix"
  exit 0
fi
# --cached: only tell whether the cache holds a complete build.
[ "$mode" = --cached ] && exit 1
"$root/scripts/install-deps.sh"
EMSDK=$(qt_wasm_emsdk)
export EMSDK

fetch_and_configure() {
qt_fetch_source "$work"
src=$(qt_source_dir "$work")

echo "== configuring Qt for WebAssembly"
cmake -G Ninja -S "$src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$QT_WASM_TOOLCHAIN" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${QT_WASM_OPTIONS[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" >&2; exit 1; }
grep -E 'Emscripten|emscripten' "$work/configure.log" | head -n 3 || true
}

build_and_install() {
src=$(qt_source_dir "$work")
echo "== building Qt for WebAssembly ($(ninja -C "$work/build" -n 2>/dev/null | tail -n1 | sed 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/') steps; about 40 minutes on 2 cores)"
cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build" >/dev/null
qt_keep_licences "$src" "$prefix"
rm -rf "$work"
touch "$prefix/.complete"
elapsed=$(($(date +%s) - started))
echo "Qt for WebAssembly built in $((elapsed / 60)) min $((elapsed % 60)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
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
[ "$mode" = --configure-only ] && { echo "configured in $work/build"; exit 0; }
build_and_install
exit 0
