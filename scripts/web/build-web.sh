#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for a web page with Debian's emscripten against the cached Qt for
# WebAssembly (built first when missing), and leaves the static site in build-web/site/: the
# page, the program, Qt's loader, the icons, the web app manifest, the service worker and the
# licences. Prints the site's size, as files and as a browser fetches them gzipped.
#   scripts/web/build-web.sh [DIR [CMAKE_OPTION...]]   (another build folder than build-web, with
#   options of its own: the benchmark's profile keeps the functions' names this way)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=qt-wasm-env.sh
. scripts/web/qt-wasm-env.sh

scripts/common/install-deps.sh
scripts/web/build-qt-wasm.sh
# The program's resources carry the date of the checkout's last commit, not the times their
# files were made (rcc), so that the same checkout gives the same site.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1)}
export SOURCE_DATE_EPOCH
dir=${1:-build-web}
shift $(($# > 0 ? 1 : 0))
qt_wasm_configure . "$dir" -DAVSTAND_BUILD_UI=ON -DAVSTAND_BUILD_TESTS=OFF -DAVSTAND_BUILD_BENCH=OFF "$@"
cmake --build "$dir" -j"$(nproc)"
rm -rf "$dir/site"
cmake --install "$dir" --prefix "$root/$dir/site" >/dev/null

# What travels: each file as it is, or its compressed twin where the site has one.
raw=0 gz=0 br=0
while IFS= read -r -d '' f; do
    size=$(stat -c %s "$f")
    raw=$((raw + size))
    gz=$((gz + $(if [ -f "$f.gz" ]; then stat -c %s "$f.gz"; else gzip -9 -c "$f" | wc -c; fi)))
    br=$((br + $(if [ -f "$f.br" ]; then stat -c %s "$f.br"; else echo "$size"; fi)))
done < <(find "$dir/site" -type f ! -name '*.gz' ! -name '*.br' -print0)
echo "site: $dir/site, $((raw / 1024)) KiB, $((br / 1024)) KiB with brotli, $((gz / 1024)) KiB gzipped"
