#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test: in the normal build, the calculations once more on arm64
# under qemu-user, the arm64 package with its installed program under qemu-user, the calculations
# on Windows under Wine and in WebAssembly under node, the fuzz targets for a bounded time, and
# last every test again under AddressSanitizer and UndefinedBehaviorSanitizer. Installs what is
# missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --no-tests=error --test-dir build --output-on-failure -j"$jobs"

echo "== calculation tests on arm64, cross-built and run under qemu-user"
timeout 15m scripts/test-arm64.sh

echo "== the arm64 package: cross-built, checked by lintian, installed program run under qemu-user"
timeout 20m scripts/test-arm64-package.sh

echo "== calculation tests on Windows, cross-built with MinGW-w64 and run under Wine"
timeout 15m scripts/test-windows-calc.sh

echo "== calculation tests in WebAssembly, built with emscripten and run under node"
timeout 15m scripts/test-wasm-calc.sh

echo "== the Windows program under Wine"
skipped=()
if scripts/build-qt-windows.sh --cached; then
    timeout 20m scripts/test-windows.sh
else
    skipped+=("the Windows end-to-end tests (tests/wine): no Qt for Windows in the cache; scripts/build-qt-windows.sh builds it once, in 40 to 90 minutes")
    echo "SKIPPED: ${skipped[-1]}"
fi

echo "== fuzzing with libFuzzer (clang, AddressSanitizer and UBSan), 20 s a target"
scripts/fuzz.sh

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DAVSTAND_SANITIZE=ON -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --no-tests=error --test-dir build-asan --output-on-failure -j"$jobs"

# Whatever did not run is said again last, where it cannot be missed.
if [ ${#skipped[@]} -gt 0 ]; then
    echo
    echo "== not run"
    printf 'SKIPPED: %s\n' "${skipped[@]}"
fi
