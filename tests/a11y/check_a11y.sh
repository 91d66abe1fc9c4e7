#!/usr/bin/env bash
# Starts the program in a private X server with its own session bus and AT-SPI registry, then
# reads it as a screen reader would (read_tree.py).
# Usage: check_a11y.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number, with a newline, to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$scratch/display" \
    >/dev/null 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 300); do
    if [ "$(wc -l <"$scratch/display" 2>/dev/null || echo 0)" -ge 1 ]; then
        display=$(head -n1 "$scratch/display")
        break
    fi
    sleep 0.1
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Debian's own Python carries pyatspi; a python3 earlier on PATH may not.
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" &
    app=$!
    rc=0
    /usr/bin/python3 "$2" avstand || rc=$?
    kill "$app" "$launcher" 2>/dev/null
    wait "$app" 2>/dev/null
    exit $rc
' check_a11y "$program" "$here/read_tree.py" 2> >(grep -v -e 'Failed to set fd limit' >&2)
