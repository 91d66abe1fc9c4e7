#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test: in the normal build, the calculations once more on arm64
# under qemu-user, the arm64 package with its installed program under qemu-user, the calculations
# on Windows under Wine and in WebAssembly under node, the fuzz targets for a bounded time, every
# test again under AddressSanitizer and UndefinedBehaviorSanitizer, then the program in a web page
# in headless Chromium and the Windows program under Wine. Installs what is missing first, and
# builds the Qt caches that are missing in the background meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
started=$(date +%s)
step() {
    echo "== $1 ($(( ($(date +%s) - started) / 60 )) min in)"
}

# On a machine without them, the Qt builds for the browser and for Windows take the better part
# of an hour each. They start now, niced, in the background, while the Linux tests run; each
# waits where it is needed. Their output goes to a log beside the cache.
qt_log_dir=${XDG_CACHE_HOME:-$HOME/.cache}/avstand
mkdir -p "$qt_log_dir"
wasm_qt_pid=
if ! scripts/build-qt-wasm.sh --cached; then
    echo "Qt for WebAssembly is not built yet: building it in the background ($qt_log_dir/build-qt-wasm.log)"
    nice -n 19 scripts/build-qt-wasm.sh >"$qt_log_dir/build-qt-wasm.log" 2>&1 &
    wasm_qt_pid=$!
fi
windows_qt_pid=
if ! scripts/build-qt-windows.sh --cached; then
    echo "Qt for Windows is not built yet: building it in the background ($qt_log_dir/build-qt-windows.log)"
    nice -n 19 scripts/build-qt-windows.sh >"$qt_log_dir/build-qt-windows.log" 2>&1 &
    windows_qt_pid=$!
fi

step "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
step "tests"
ctest --no-tests=error --test-dir build --output-on-failure -j"$jobs"

step "calculation tests on arm64, cross-built and run under qemu-user"
timeout 15m scripts/test-arm64.sh

step "the arm64 package: cross-built, checked by lintian, installed program run under qemu-user"
timeout 20m scripts/test-arm64-package.sh

step "calculation tests on Windows, cross-built with MinGW-w64 and run under Wine"
timeout 15m scripts/test-windows-calc.sh

step "calculation tests in WebAssembly, built with emscripten and run under node"
timeout 15m scripts/test-wasm-calc.sh

step "fuzzing with libFuzzer (clang, AddressSanitizer and UBSan), 20 s a target"
scripts/fuzz.sh

step "build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DAVSTAND_SANITIZE=ON -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
step "tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --no-tests=error --test-dir build-asan --output-on-failure -j"$jobs"

step "the program in a web page: built for WebAssembly, tested in headless Chromium"
if [ -n "$wasm_qt_pid" ] && ! wait "$wasm_qt_pid"; then
    tail -n 30 "$qt_log_dir/build-qt-wasm.log" >&2
    echo "building Qt for WebAssembly failed" >&2
    exit 1
fi
timeout 20m scripts/test-web.sh

step "the Windows program under Wine"
skipped=()
# A new machine may still be building Qt for Windows. It is waited for while the whole run can
# still finish well within CI's 90 minutes (the Wine tests take about 5); otherwise they are
# skipped, and the build goes on to serve the next run.
if [ -n "$windows_qt_pid" ]; then
    deadline=$((started + 75 * 60))
    while kill -0 "$windows_qt_pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 10
    done
    if kill -0 "$windows_qt_pid" 2>/dev/null; then
        disown "$windows_qt_pid"
    elif ! wait "$windows_qt_pid"; then
        tail -n 30 "$qt_log_dir/build-qt-windows.log" >&2
        echo "building Qt for Windows failed" >&2
        exit 1
    fi
fi
if scripts/build-qt-windows.sh --cached; then
    timeout 20m scripts/test-windows.sh
else
    skipped+=("the Windows end-to-end tests (tests/wine): Qt for Windows is still being built in the background ($qt_log_dir/build-qt-windows.log); the next run has it")
    echo "SKIPPED: ${skipped[-1]}"
fi

step "done"

# Whatever did not run is said again last, where it cannot be missed.
if [ ${#skipped[@]} -gt 0 ]; then
    echo
    echo "== not run"
    printf 'SKIPPED: %s\n' "${skipped[@]}"
fi
