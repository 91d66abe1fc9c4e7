#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculations and their tests for WebAssembly with Debian's emscripten
# (build-wasm-calc/) and runs them under node: every published value and failure must hold there
# as on x86-64, and the binary128 logarithm, power and exponential must agree with mpmath. Then
# prints each value's distance from the published one and, when the x86-64 build in build/ and the
# arm64 one in build-arm64/ have their tests, whether the values differ from theirs in any bit.
set -euo pipefail
cd "$(dirname "$0")/../.."
# emcc's JavaScript tools find Debian's node modules only here.
export NODE_PATH=/usr/share/nodejs
# em++ runs this python for every compile; not a slow shim that may stand first on PATH.
export EMSDK_PYTHON=/usr/bin/python3

jobs=$(nproc)
dir=build-wasm-calc

cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=OFF \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$jobs"
ctest --no-tests=error --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 120

# The value tables of every optimisation level, and how they compare with x86-64's and arm64's.
# shellcheck source=calc-values.sh
. scripts/common/calc-values.sh
(cd "$dir" && exe=.js calc_values node --no-experimental-fetch) >"$dir/values-wasm.txt"
calc_values_report WebAssembly "$dir/values-wasm.txt" "$dir"

# The same binary128 format as arm64, and the same glibc code for the primitives: both sets of
# results, the published values and the primitives' own, compared bit for bit (for information).
arm64=build-arm64
if [ -f "$arm64/values-arm64.txt" ]; then
    if diff -u "$arm64/values-arm64.txt" "$dir/values-wasm.txt"; then
        echo "WebAssembly: every value is bit for bit the one of arm64"
    else
        echo "WebAssembly: the values above differ from arm64 (within the published tolerance)"
    fi
fi
if [ -x "$arm64/tests/ldbl128_values" ]; then
    node --no-experimental-fetch "$dir/tests/ldbl128_values.js" >"$dir/primitives-wasm.txt"
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm64/tests/ldbl128_values" >"$dir/primitives-arm64.txt"
    if cmp -s "$dir/primitives-arm64.txt" "$dir/primitives-wasm.txt"; then
        echo "WebAssembly: $(wc -l <"$dir/primitives-wasm.txt") binary128 log10, 10^e, e^k and square roots are bit for bit arm64's"
    else
        echo "WebAssembly: $(diff "$dir/primitives-arm64.txt" "$dir/primitives-wasm.txt" | grep -c '^>') of $(wc -l <"$dir/primitives-wasm.txt") binary128 primitive results differ from arm64's"
    fi
fi
