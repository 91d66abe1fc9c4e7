#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program in a private X server with its own session bus and AT-SPI registry, then
# reads it as a screen reader would (read_tree.py), or listens to it with Orca (orca_desktop.py).
# Usage: check_a11y.sh PROGRAM [SCRIPT [--window-manager]]
# With --window-manager the program's window is managed (openbox), as a screen reader expects:
# it speaks the window that the manager activates.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
script=$here/${2:-read_tree.py}
wm=${3:-}
source "$here/../../scripts/common/xvfb.sh"

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

start_xvfb "$scratch" 1024x768x24 || exit 1
xvfb_pid=$XVFB_PID
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Debian's own Python carries pyatspi; a python3 earlier on PATH may not. The program is stopped
# with SIGTERM once read (status 143); any other end of it is its own, and fails the check.
status=0
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    wm=
    if [ "$4" = --window-manager ]; then
        openbox >/dev/null 2>&1 &
        wm=$!
        # The manager is up when it has taken the root window.
        for i in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
    fi
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" 2>"$3" &
    app=$!
    rc=0
    /usr/bin/python3 "$2" avstand || rc=$?
    kill "$app" 2>/dev/null
    app_rc=0
    wait "$app" 2>/dev/null || app_rc=$?
    kill "$launcher" $wm 2>/dev/null
    if [ "$app_rc" -ne 0 ] && [ "$app_rc" -ne 143 ]; then
        echo "check_a11y: the program ended with status $app_rc" >&2
        rc=1
    fi
    exit $rc
' check_a11y "$program" "$script" "$scratch/app.err" "$wm" \
    2> >(grep -v -e 'Failed to set fd limit' >&2) || status=$?
grep -v -e 'Failed to set fd limit' "$scratch/app.err" >&2 || true
# UndefinedBehaviorSanitizer can report and carry on.
if grep -q -E '(ERROR|WARNING): [A-Za-z]*Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' \
    "$scratch/app.err"; then
    echo "check_a11y: the program's stderr holds a sanitizer report" >&2
    status=1
fi
exit $status
