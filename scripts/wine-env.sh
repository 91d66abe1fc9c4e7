# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows test scripts: one Wine prefix for the whole run, made once in the given
# folder, and one wineserver kept alive until the script ends, so that each of the many short
# test programs starts in well under a second instead of booting Wine again.
# Usage: wine_session <folder>
wine_session() {
  export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEARCH=win64
  local wineserver=/usr/lib/wine/wineserver
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  mkdir -p "$WINEPREFIX"
  "$wineserver" -k 2>/dev/null || true # one left over by an interrupted run
  "$root/scripts/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true # boots the prefix if new
  # A new prefix goes on setting itself up in processes of its own: let them finish first.
  "$wineserver" -w
  "$wineserver" -p
  # Wine's own services start with the first program and live as long as the server: started
  # here, they hold no test's output pipe open after the test has ended.
  "$root/scripts/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
  # shellcheck disable=SC2064 # the server's path is fixed now
  trap "WINEPREFIX='$WINEPREFIX' '$wineserver' -k 2>/dev/null || true" EXIT
}
