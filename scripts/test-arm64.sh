#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculations and their tests for arm64 (build-arm64/) and runs them under
# qemu-user: every published value and failure must hold there as on x86-64. Then prints each
# value's distance from the published one and, when the x86-64 build in build/ has its tests,
# whether arm64's results differ from x86-64's in any bit (for information only).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
dir=build-arm64
sysroot=/usr/aarch64-linux-gnu

cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=OFF \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$jobs"
ctest --no-tests=error --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 60

# The value tables of every optimisation level: "ulp <distance> <exact value> <case>".
values() {
    for level in O0 O2 O3; do
        "$@" "tests/calc_test_$level" --gtest_brief=1 --gtest_filter='Published/CalcValues.*' |
            sed -n "s/^ulp /$level ulp /p"
    done
}
(cd "$dir" && values qemu-aarch64 -L "$sysroot") >"$dir/values-arm64.txt"
largest=$(awk '$3 > m { m = $3 } END { print m + 0 }' "$dir/values-arm64.txt")
echo "arm64: $(wc -l <"$dir/values-arm64.txt") published values, largest distance $largest ulp"

if [ -x build/tests/calc_test_O2 ]; then
    (cd build && values env) >"$dir/values-x86-64.txt"
    if diff -u "$dir/values-x86-64.txt" "$dir/values-arm64.txt"; then
        echo "arm64: every value is bit for bit the one of x86-64"
    else
        echo "arm64: the values above differ from x86-64 (within the published tolerance)"
    fi
fi
