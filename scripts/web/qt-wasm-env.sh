# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the WebAssembly scripts: Debian's emscripten made usable, and where the Qt for
# WebAssembly built from Debian's source lives. The cache is keyed by the host Qt's source
# version, the emscripten version, the build options and the patches, so a change of any builds
# anew and every checkout on the machine shares one build.

# The least Qt the program needs: Core, Gui and Widgets, static (the only kind a wasm program
# links), without threads (which would ask the page for cross-origin isolation). The wasm platform
# plugin draws through WebGL, so OpenGL stays on. Sized for download rather than speed.
QT_WASM_OPTIONS=(
  -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_optimize_size=ON
  -DFEATURE_thread=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_pcre2=OFF
  # Qt finds its folders from the program's at run time rather than carrying the cache's path
  # (QLibraryInfo's prefix), which a page never asks for and which would tie the site to the home
  # it was built in.
  -DFEATURE_relocatable=ON
)
# What the window never uses, and what Qt would otherwise keep reachable from what it does use
# (a style sheet from QApplication, a graphics proxy from QWidget, a text editor from QLabel...):
# the window is group boxes, labels, push buttons and two controls of its own, drawn in Fusion,
# with an error box; it reads no files, settings, dates or rich text. Kept, though unused, where
# Qt 6.4 does not build without them: draganddrop (the wasm plugin), menu, menubar, toolbar,
# mainwindow, toolbutton, resizehandler and abstractslider (headers included unconditionally),
# buttongroup, filesystemmodel and the CBOR streams (plugin metadata). Regular expressions go with
# PCRE2 (-DFEATURE_pcre2=OFF above, and a patch). PNG stays: Fusion loads its group box frame from
# a PNG whenever the pixmap cache has dropped the copy decoded at build time, which its idle
# trimming does.
QT_WASM_FEATURES_OFF=(
  # Widgets
  style-stylesheet style-windows effects itemviews treewidget listwidget tablewidget
  commandlinkbutton datetimeedit stackedwidget textbrowser splashscreen splitter formlayout
  lcdnumber lineedit radiobutton spinbox tabbar tabwidget combobox fontcombobox toolbox
  dockwidget mdiarea statusbar contextmenu progressbar slider scrollbar dial scrollarea scroller
  graphicsview graphicseffect textedit syntaxhighlighter rubberband tooltip statustip sizegrip
  calendarwidget keysequenceedit colordialog filedialog fontdialog progressdialog inputdialog
  errormessage wizard listview tableview treeview datawidgetmapper columnview completer
  fscompleter undoview whatsthis
  # Gui
  texthtmlparser textmarkdownreader textmarkdownwriter textodfwriter cssparser pdf
  imageformat_bmp imageformat_ppm imageformat_xbm ico movie picture image_text desktopservices
  systemtrayicon undocommand undostack undogroup sessionmanager standarditemmodel
  # Core
  sha3-fast jalalicalendar hijricalendar islamiccivilcalendar timezone commandlineparser
  transposeproxymodel concatenatetablesproxymodel sortfilterproxymodel identityproxymodel
  stringlistmodel proxymodel settings filesystemwatcher xmlstream xmlstreamreader
  xmlstreamwriter gestures animation datetimeparser mimetype-database library translation
  easingcurve
  # Gui, drawing
  raster-64bit raster-fp validator image_heuristic_mask tabletevent
)
for f in "${QT_WASM_FEATURES_OFF[@]}"; do
  QT_WASM_OPTIONS+=("-DFEATURE_${f//-/_}=OFF")
done
unset f

# emcc runs its JavaScript tools with node, which finds Debian's node modules (acorn) only here.
export NODE_PATH=/usr/share/nodejs
# Debian's em++ starts ${EMSDK_PYTHON:-python3} for every compile and configure check; a python3
# shim earlier on PATH (pyenv's costs half a second a call) would slow the Qt build by half.
export EMSDK_PYTHON=/usr/bin/python3

qt_wasm_emcc_version() {
  dpkg-query -W -f='${Version}' emscripten
}

# Qt finds emscripten through an emsdk folder: $EMSDK/.emscripten names the emscripten root
# below it, where Qt runs emcc and takes the toolchain file from cmake/. Debian's emscripten is
# laid out differently, so a folder of links in the cache stands in for the SDK.
qt_wasm_emsdk() {
  local dir=${XDG_CACHE_HOME:-$HOME/.cache}/avstand/emsdk-debian
  if [ ! -x "$dir/emscripten/emcc" ] || [ ! -d "$dir/emscripten/cmake" ]; then
    mkdir -p "$dir/emscripten"
    ln -sfn /usr/bin/emcc "$dir/emscripten/emcc"
    ln -sfn /usr/bin/em++ "$dir/emscripten/em++"
    ln -sfn /usr/share/emscripten/cmake "$dir/emscripten/cmake"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/emscripten'" >"$dir/.emscripten"
  fi
  echo "$dir"
}

# Emscripten's CMake toolchain file asks `em-config CACHE` every time it is read, and CMake reads
# it again for each configure check: a python start each time, a quarter of a small project's
# configure. The answer never changes, so a stand-in for em-config, put first on PATH, gives it
# at once and passes anything else to the real one. Prints the stand-in's folder.
qt_wasm_em_config_shim() {
  local dir=${XDG_CACHE_HOME:-$HOME/.cache}/avstand/emsdk-debian/bin cache
  cache=$(/usr/bin/em-config CACHE)
  mkdir -p "$dir"
  {
    echo '#!/bin/sh'
    echo "if [ \"\$#\" = 1 ] && [ \"\$1\" = CACHE ]; then echo '$cache'; exit 0; fi"
    echo 'exec /usr/bin/em-config "$@"'
  } >"$dir/em-config.$$"
  chmod +x "$dir/em-config.$$"
  mv -f "$dir/em-config.$$" "$dir/em-config"
  echo "$dir"
}

# The toolchain file Qt is built with, and that a program using it chainloads.
QT_WASM_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Small fixes to Qt's own source, applied in order before it is configured (each file says why).
QT_WASM_PATCHES=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/qt-patches

# qt_wasm_prefix_maps DIR=NAME...: the compiler's flags that write each DIR as NAME wherever a
# path goes into what is built (__FILE__ in assertions, a lambda's name in a signature), so that
# the built files do not depend on where the checkout, its build folder, the cache and
# emscripten's cache are. Clang applies the longest matching DIR.
qt_wasm_prefix_maps() {
  local m
  for m in "$@"; do
    printf -- '-ffile-prefix-map=%s ' "$m"
  done
  printf -- '-ffile-prefix-map=%s=/emscripten-cache' "$(/usr/bin/em-config CACHE)"
}

qt_wasm_prefix() {
  local version key
  version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
  key=$(printf '%s\n' "$version" "$(qt_wasm_emcc_version)" "${QT_WASM_OPTIONS[@]}" \
        "$(cat "$QT_WASM_PATCHES"/*.patch)" "$(declare -f qt_wasm_prefix_maps)" |
        sha256sum | cut -c1-10)
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/avstand/qt-${version//[^A-Za-z0-9.]/_}-wasm-$key"
}

# qt_wasm_configure SRC DIR [CMAKE_ARGS...]: configures SRC into DIR with the cached Qt's qt-cmake
# (Ninja, MinSizeRel), with emscripten set up for the build that follows. A DIR configured against
# another Qt (its patches or options changed) starts afresh: CMake's cache would go on looking
# for the old one.
qt_wasm_configure() {
  local src=$1 dir=$2 qt
  shift 2
  qt=$(qt_wasm_prefix)
  EMSDK=$(qt_wasm_emsdk)
  export EMSDK
  PATH=$(qt_wasm_em_config_shim):$PATH
  if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$dir/qt-prefix" 2>/dev/null)" != "$qt" ]; then
    rm -rf "$dir"
  fi
  mkdir -p "$dir"
  echo "$qt" >"$dir/qt-prefix"
  "$qt/bin/qt-cmake" -G Ninja -S "$src" -B "$dir" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$QT_WASM_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=MinSizeRel "$@" >"$dir/configure.log" 2>&1 ||
    { tail -n 40 "$dir/configure.log" >&2; return 1; }
}
