#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine for CTest (the cross build's emulator) and the Windows
# scripts. The prefix is WINEPREFIX when the caller made one for its run (scripts/windows/wine-env.sh);
# otherwise one shared prefix in the cache, made on first use. Wine's own chatter is off, the
# program's output and exit code come through unchanged.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/avstand/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Gecko or Mono installer dialogs, and no prompt for them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The MinGW-w64 runtime DLLs (libstdc++, libgcc_s, winpthread) of the cross build's own compiler,
# for test programs that have no copies beside them.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$gcc_dir;/usr/x86_64-w64-mingw32/lib${WINEPATH:+;$WINEPATH}"
# Debian's wine wrapper warns about a missing 32-bit Wine on every start; the 64-bit loader
# itself is all a 64-bit program needs.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
fi
# The prefix's own settings (no crash dialog, Tahoma registered), imported once.
settings="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-prefix.reg"
if ! cmp -s "$settings" "$WINEPREFIX/.avstand-settings.reg"; then
  "$wine" regedit /S "Z:$settings" >/dev/null 2>&1
  cp "$settings" "$WINEPREFIX/.avstand-settings.reg"
fi
# Every Windows has Tahoma in its Fonts folder. Debian's Wine does not find the copy fonts-wine
# ships in Wine's data folder and substitutes DejaVu Sans, so the prefix gets it where Windows
# keeps it, without the bitmap strikes Wine's copy carries for 8 to 16 pixels: Wine's GDI draws
# those with narrower advances than it reports (scripts/windows/outline-font.py), so Qt, which places
# glyphs by the reported widths, would spread them out. Windows' Tahoma has no strikes.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
for f in tahoma.ttf tahomabd.ttf; do
  if [ ! -f "$WINEPREFIX/.outline-$f" ] && [ -f "/usr/share/wine/fonts/$f" ]; then
    mkdir -p "$fonts"
    "$(dirname "$settings")/outline-font.py" "/usr/share/wine/fonts/$f" "$fonts/$f"
    touch "$WINEPREFIX/.outline-$f"
  fi
done
exec "$wine" "$@"
