#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the build, the tests and the benchmarks need, and the browser
# tests' npm packages. Idempotent: what is already present is left alone, and neither apt nor
# npm is touched.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config patch
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libxkbcommon-dev libxkbcommon-x11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-aarch64-linux-gnu qemu-user
  xvfb xauth xdotool x11-utils x11-xkb-utils x11-xserver-utils xclip imagemagick fonts-wine fonts-dejavu-core openbox
  clang-format reuse
  clang libclang-rt-dev
  dbus dbus-x11 at-spi2-core python3-pyatspi orca
  libwayland-dev qt6-base-private-dev qt6-wayland xkb-data sway grim
  desktop-file-utils appstream dpkg-dev fakeroot file librsvg2-bin icoutils
  qt6ct
  qt6-gtk-platformtheme
  lintian man-db groff-base
  g++-mingw-w64-x86-64-posix wine wine64 nsis ninja-build
  emscripten binaryen nodejs glibc-source python3-mpmath python3-gmpy2 brotli
  python3-fonttools
  stress-ng
  chromium firefox-esr webkit2gtk-driver
)
# The browser tests' driver comes from npm; a machine whose Node.js lacks it gets Debian's.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      SUDO=sudo
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Run this script as root, or install them with apt-get." >&2
      exit 1
    fi
  else
    SUDO=
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser tests' drivers (playwright-core for Chromium, puppeteer-core for Firefox; neither
# brings a browser of its own: they drive Debian's), exactly as tests/web/package-lock.json pins
# them, hashes checked, no install scripts run. Again only when the lock file is newer than what
# is installed.
web=$(cd "$(dirname "$0")/../../tests/web" && pwd)
if [ ! -f "$web/node_modules/.package-lock.json" ] ||
   [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  echo "Installing the browser tests' npm packages into $web/node_modules"
  npm ci --prefix "$web" --ignore-scripts --no-audit --no-fund --loglevel=error
fi
