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

prefix=$(qt_windows_prefix)
if [ -f "$prefix/.complete" ]; then
  [ "${1:-}" = --cached ] || echo "Qt for Windows is in $prefix"
  exit 0
fi
# --cached: only tell whether the cache holds a complete build.
[ "${1:-}" = --cached ] && exit 1
"$root/scripts/install-deps.sh"

fetch_and_configure() {
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d"

# deb-src entries twinned from the machine's deb entries, one-line and deb822 styles alike.
: >"$work/apt/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$work/apt/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources.list.d/$(basename "$f")"
done

apt_opts=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list"
  -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
  -o APT::Sandbox::User=root
  -o Debug::NoLocking=1
)
version=$(qt_windows_source_version)
echo "== fetching the source of qt6-base $version"
apt-get "${apt_opts[@]}" -q update
(cd "$work" && apt-get "${apt_opts[@]}" -q source "qt6-base=$version")
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[ -d "$src" ] || { echo "apt-get source left no source tree in $work" >&2; exit 1; }

echo "== configuring Qt for Windows"
cmake -G Ninja -S "$src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${QT_WINDOWS_OPTIONS[@]}" >"$work/configure.log"
}

build_and_install() {
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
echo "== building Qt for Windows ($(ninja -C "$work/build" -n 2>/dev/null | tail -n1 | sed 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/') steps; 40 to 80 minutes on 2 cores)"
cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build" >/dev/null
# The licence texts Qt's LGPL asks a distributor to pass on travel with the libraries.
mkdir -p "$prefix/share/licenses"
cp "$src"/LICENSES/* "$prefix/share/licenses/" 2>/dev/null || true
[ -f "$src/debian/copyright" ] && cp "$src/debian/copyright" "$prefix/share/licenses/debian-copyright"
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
