# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows test scripts.

WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
WINE_RUN="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-run.sh"

# wine_prefix <folder>: one Wine prefix for the whole run, made once in the folder, with no Wine
# process left running. For tests that start each program on a display of their own.
wine_prefix() {
  export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEARCH=win64
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -k 2>/dev/null || true # one left over by an interrupted run
  "$WINE_RUN" cmd /c exit 0 >/dev/null 2>&1 || true # boots the prefix if new
  # A new prefix goes on setting itself up in processes of its own: let them finish.
  "$WINESERVER" -w
}

# wine_session <folder>: the prefix, and one wineserver kept alive until the script ends, so
# that each of the many short test programs starts in well under a second instead of starting
# Wine again. For programs without a window.
wine_session() {
  wine_prefix "$1"
  "$WINESERVER" -p
  # Wine's own services start with the first program and live as long as the server: started
  # here, they hold no test's output pipe open after the test has ended.
  "$WINE_RUN" cmd /c exit 0 >/dev/null 2>&1 || true
  # shellcheck disable=SC2064 # the server's path is fixed now
  trap "WINEPREFIX='$WINEPREFIX' '$WINESERVER' -k 2>/dev/null || true" EXIT
}
