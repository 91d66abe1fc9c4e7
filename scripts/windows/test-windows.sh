#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's end-to-end tests under Wine: builds what is missing (Qt for Windows, the
# program, its zip and installer), unpacks the zip, then runs the cases of tests/wine with CTest
# in one Wine prefix for the whole run (each case starts Wine on its own display).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=wine-env.sh
. scripts/windows/wine-env.sh

scripts/windows/build-windows.sh
dir=build-windows
cmake "$dir" -DAVSTAND_WINE_E2E=ON >/dev/null
cmake --build "$dir" --target gdi_ink uia_standin uia_probe >/dev/null
rm -rf "$dir/portable"
mkdir -p "$dir/portable"
(cd "$dir/portable" && cmake -E tar xf ../avstand-*-win64.zip)

# A new prefix each run: the installer case changes it.
rm -rf "$dir/wine-e2e"
wine_prefix "$PWD/$dir/wine-e2e"
# The same prefix at 125 % and 150 % display scaling, for the scaled cases; made before the
# installer case changes the first one.
for dpi in 120 144; do
  rm -rf "$WINEPREFIX-$dpi"
  cp -a "$WINEPREFIX" "$WINEPREFIX-$dpi"
  WINEPREFIX="$WINEPREFIX-$dpi" "$WINE_RUN" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d "$dpi" /f >/dev/null
  WINEPREFIX="$WINEPREFIX-$dpi" "$WINESERVER" -w
done
# And once more for the uia case, which puts its stand-in for uiautomationcore.dll into this
# copy's system folder, where Qt loads it from.
rm -rf "$WINEPREFIX-uia"
cp -a "$WINEPREFIX" "$WINEPREFIX-uia"
ctest --test-dir "$dir" --output-on-failure --no-tests=error
