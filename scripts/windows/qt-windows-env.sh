# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows scripts: where the cross-built Qt for Windows lives. The cache is keyed
# by the host Qt's source version and by the build options, so a change of either builds anew
# and every checkout on the machine shares one build.

# The Qt features the program needs and nothing more. Debian's source has no wintab (removed for
# its licence), hence no tablet events; without OpenGL the dynamic GL loader must go too.
# Direct2D stays for DirectWrite's fonts; Direct2D 1.1 only adds the direct2d platform plugin,
# which the program never loads, a tenth of the build.
QT_WINDOWS_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d1_1=OFF
  -DFEATURE_accessibility=ON
)

qt_windows_source_version() {
  dpkg-query -W -f='${source:Version}' qt6-base-dev
}

qt_windows_prefix() {
  local version key
  version=$(qt_windows_source_version)
  key=$(printf '%s\n' "$version" "${QT_WINDOWS_OPTIONS[@]}" | sha256sum | cut -c1-10)
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/avstand/qt-${version//[^A-Za-z0-9.]/_}-mingw64-$key"
}
