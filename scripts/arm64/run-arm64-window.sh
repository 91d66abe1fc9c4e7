#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Opt-in, not part of the test command: cross-builds the whole program for arm64
# (scripts/arm64/build-arm64-ui.sh, against Debian's arm64 Qt unpacked into build-arm64-ui/sysroot,
# with nothing installed for arm64) and starts it under qemu-user in Xvfb until its window shows,
# then captures it and closes it with "Avslutt". Prints how long each stage took.
#   scripts/arm64/run-arm64-window.sh [OUT.png]      default build-arm64-ui/window.png
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common/xvfb.sh
source scripts/arm64/build-arm64-ui.sh

top=$ARM64_TOP
sysroot=$ARM64_SYSROOT
out=${1:-$top/window.png}
title='Bereging av avstand til kvistorelle'

scratch_session
tmp=$SCRATCH

# Polls a command until it succeeds while the program runs, for at most about a minute: qemu
# translates all of Qt on the way up.
wait_for() {
    local i
    for ((i = 0; i < 600; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    echo "run-arm64-window.sh: timed out waiting for: $*" >&2
    return 1
}

start_xvfb "$tmp"
track "$XVFB_PID"

# Qt under the emulator does not find its plugins through qemu's -L prefix, so it is told.
export QT_PLUGIN_PATH=$sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins
t=$(stamp)
qemu-aarch64 -L "$sysroot" "$ARM64_BUILD/avstand" >"$tmp/avstand.log" 2>&1 &
app=$!
track "$app"
if ! wait_for xdotool search --onlyvisible --name "^$title\$"; then
    cat "$tmp/avstand.log" >&2
    exit 1
fi
wid=$(xdotool search --onlyvisible --name "^$title\$" | head -n1)
echo "arm64 window: shown $(since "$t") after start," \
    "client $(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"

# Captured once two captures in a row agree, so the first paint is complete.
capture_settled 0.2 "$wid" "$tmp/shot.png"
convert "$tmp/shot.png" -strip "$out"
echo "arm64 window: captured to $out"

# "Avslutt" ends the program with exit code 0.
xdotool mousemove --sync --window "$wid" 419 414 click 1
status=0
for ((i = 0; i < 300; i++)); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    echo "arm64 window: still open after a click on Avslutt" >&2
    exit 1
fi
wait "$app" || status=$?
untrack "$app"
echo "arm64 window: Avslutt ended the program with exit code $status"
[ "$status" -eq 0 ]
