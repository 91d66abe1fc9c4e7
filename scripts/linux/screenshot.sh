#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the real window to a PNG without a display: the program runs under Xvfb with the
# openbox window manager (for the title bar), and the window is captured with its frame.
#   scripts/linux/screenshot.sh [OUT.png]        default docs/window.png
#   AVSTAND_DPI=120 scripts/linux/screenshot.sh /tmp/window-120dpi.png
#   AVSTAND_THEME=dark scripts/linux/screenshot.sh docs/window-dark.png
# AVSTAND_DPI sets the desktop's resolution (Xft.dpi; 120 is 125 %), to which the window scales.
# AVSTAND_BUILD_DIR chooses the build directory (default build). AVSTAND_THEME=dark gives the
# program a dark desktop palette the way a desktop without KDE does: through the qt6ct platform
# theme with its "darker" colour scheme, configured in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common/xvfb.sh

out=${1:-docs/window.png}
build=${AVSTAND_BUILD_DIR:-build}
title='Bereging av avstand til kvistorelle'

scripts/common/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target avstand >/dev/null

scratch_session
tmp=$SCRATCH

# Polls a command until it succeeds, for at most about 20 seconds.
wait_for() {
    local i
    for ((i = 0; i < 400; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.05
    done
    echo "screenshot.sh: timed out waiting for: $*" >&2
    return 1
}

start_xvfb "$tmp"
track "$XVFB_PID"
if [ -n "${AVSTAND_DPI:-}" ]; then
    echo "Xft.dpi: $AVSTAND_DPI" | xrdb -merge
fi

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
track $!
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

if [ "${AVSTAND_THEME:-}" = dark ]; then
    mkdir -p "$tmp/config/qt6ct"
    cat >"$tmp/config/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
custom_palette=true
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
style=Fusion
EOF
    export XDG_CONFIG_HOME=$tmp/config QT_QPA_PLATFORMTHEME=qt6ct
fi

"$build/avstand" >"$tmp/avstand.log" 2>&1 &
track $!
wait_for xdotool search --onlyvisible --name "^$title\$"
wid=$(xdotool search --onlyvisible --name "^$title\$" | head -n1)

# Captured once two captures in a row agree, so the first paint and the frame are complete.
capture_settled 0.1 "$wid" "$tmp/shot.png" -frame
mkdir -p "$(dirname "$out")"
# Strip time stamps so an unchanged window gives an unchanged file.
convert "$tmp/shot.png" -strip "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
