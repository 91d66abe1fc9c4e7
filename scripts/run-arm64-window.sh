#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Opt-in, not part of the test command: cross-builds the whole program for arm64 and starts it
# under qemu-user in Xvfb until its window shows, then captures it and closes it with
# "Avslutt". Prints how long each stage took.
#
# Debian's arm64 Qt comes from the package archive: the script adds arm64 to dpkg's
# architectures for as long as it takes to fetch the package lists and download the arm64
# packages, and unpacks them into build-arm64-ui/sysroot. Nothing is installed for arm64 (that
# would upgrade the machine's own libraries to the arm64 ones' versions), so the machine's
# packages stay as they are.
#   scripts/run-arm64-window.sh [OUT.png]      default build-arm64-ui/window.png
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh

top=$PWD/build-arm64-ui
sysroot=$top/sysroot
out=${1:-$top/window.png}
title='Bereging av avstand til kvistorelle'
stamp() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(stamp)" 'BEGIN { printf "%.1f s", b - a }'; }

scripts/install-deps.sh

# The arm64 libraries the program links and loads, with what their development files need.
# Mesa's drivers (and the LLVM they bring) are left out: Qt draws into Xvfb without OpenGL.
t=$(stamp)
if [ ! -f "$sysroot/.complete" ]; then
    added=
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        dpkg --add-architecture arm64
        added=1
    fi
    if [ -n "$added" ] || ! apt-cache show libc6:arm64 >/dev/null 2>&1; then
        apt-get update -q
    fi
    roots=(qt6-base-dev:arm64 qt6-qpa-plugins:arm64 libxkbcommon-x11-dev:arm64)
    mapfile -t pkgs < <(apt-get -s install --no-install-recommends "${roots[@]}" |
        awk '/^Inst / && /\[arm64\]/ { print $2 }' |
        grep -v -E '^(libllvm[0-9]+|libz3-[0-9]+|libgl1-mesa-dri):')
    rm -rf "$top/debs" "$sysroot"
    mkdir -p "$top/debs" "$sysroot"
    (cd "$top/debs" &&
        apt-get download -o APT::Sandbox::User=root "${pkgs[@]}" x11proto-dev >/dev/null)
    for deb in "$top"/debs/*.deb; do
        dpkg-deb -x "$deb" "$sysroot"
    done
    if [ -n "$added" ]; then
        dpkg --remove-architecture arm64
    fi
    touch "$sysroot/.complete"
fi
echo "arm64 sysroot: $(du -sh "$sysroot" | cut -f1), ready after $(since "$t")"

t=$(stamp)
export AVSTAND_ARM64_SYSROOT=$sysroot
export PKG_CONFIG_LIBDIR=$sysroot/usr/lib/aarch64-linux-gnu/pkgconfig:$sysroot/usr/share/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$sysroot
cmake --no-warn-unused-cli -S . -B "$top/build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu-qt.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=OFF -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target avstand >/dev/null
echo "arm64 build: $(file -b "$top/build/ui/avstand" | cut -d, -f1-2), after $(since "$t")"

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
qemu-aarch64 -L "$sysroot" "$top/build/ui/avstand" >"$tmp/avstand.log" 2>&1 &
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
