#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds into build/ (AVSTAND_BUILD_DIR overrides) and opens the
# program's window.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${AVSTAND_BUILD_DIR:-build}

scripts/common/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target avstand

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open; scripts/linux/screenshot.sh renders it under Xvfb to docs/window.png instead." >&2
    exit 1
fi
exec "$build/avstand"
