#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site and Qt's own minimal page (bench/web/bare, with the same Qt and flags), and
# measures in Chromium, Firefox and WebKit the time from navigation to the first frame that shows
# the window, and the bytes sent, cold and warm (bench/web/first_frame.mjs). RUNS loads each way
# (5 by default); AVSTAND_WEB_ENGINES picks engines. The split of each start (the wasm asked for,
# received, compiled, instantiated, main, the first draw) is printed below the times. Qt's page is
# measured a second time with the site's service worker (build-web-bare-offline), for the worker's
# share of a warm start. Then Chromium as a phone on Slow 4G opens the program, Qt's page and a
# plain HTML page of the window's texts (bench/web/plain) for the first time, PHONE_RUNS times (3
# by default): when the progress bar shows, and when the window's first frame comes.
# PROFILE=cold or PROFILE=warm instead profiles the program's start in Chromium, with the
# functions' names kept (build-web-profile), within main (PROFILE_WITHIN names another function,
# or - for the whole start).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=qt-wasm-env.sh
. scripts/web/qt-wasm-env.sh
if [ -n "${PROFILE:-}" ]; then
  scripts/web/build-web.sh build-web-profile -DAVSTAND_WEB_PROFILING=ON | tail -n 1
  exec node bench/web/start_profile.mjs build-web-profile/site "$PROFILE" "${PROFILE_WITHIN:-main}"
fi
scripts/web/build-web.sh | tail -n 1
bare=build-web-bare
qt_wasm_configure bench/web/bare "$bare"
cmake --build "$bare" >/dev/null
# Its compressed twins, as the site has them, so that both travel alike.
cmake -DCMAKE_INSTALL_PREFIX="$root/$bare" -P dist/web/compress.cmake
echo "Qt's bare page: $(( $(stat -c %s "$bare/bare.wasm") / 1024 )) KiB of wasm, $(( $(stat -c %s "$bare/bare.wasm.gz") / 1024 )) KiB gzipped"
# The same page with the site's service worker.
rm -rf "$bare-offline"
cmake --install "$bare" --prefix "$root/$bare-offline" >/dev/null

# Firefox has WebGL only in a window, and WebKit needs a display.
# shellcheck source=../common/xvfb.sh
. scripts/common/xvfb.sh
scratch_session
start_xvfb "$SCRATCH"
track "$XVFB_PID"
node bench/web/first_frame.mjs build-web/site "$bare" "${RUNS:-5}" "$bare-offline" bench/web/plain
