#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculations and their tests for 64-bit Windows with MinGW-w64
# (build-windows-calc/) and runs them under Wine: every published value and failure must hold
# there as on Linux. Then prints each value's distance from the published one and, when the
# Linux build in build/ has its tests, whether Windows' results differ from Linux's in any bit.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=wine-env.sh
. scripts/wine-env.sh

jobs=$(nproc)
dir=build-windows-calc

cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=OFF \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
wine_session "$PWD/$dir"
cmake --build "$dir" -j"$jobs"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" --timeout 60

# The value tables of every optimisation level: "ulp <distance> <exact value> <case>".
values() {
    for level in O0 O2 O3; do
        "$@" "tests/calc_test_$level${exe:-}" --gtest_brief=1 --gtest_filter='Published/CalcValues.*' |
            tr -d '\r' | sed -n "s/^ulp /$level ulp /p"
    done
}
(cd "$dir" && exe=.exe values ../scripts/wine-run.sh) >"$dir/values-windows.txt"
largest=$(awk '$3 > m { m = $3 } END { print m + 0 }' "$dir/values-windows.txt")
echo "Windows: $(wc -l <"$dir/values-windows.txt") published values, largest distance $largest ulp"

if [ -x build/tests/calc_test_O2 ]; then
    (cd build && values env) >"$dir/values-linux.txt"
    if diff -u "$dir/values-linux.txt" "$dir/values-windows.txt"; then
        echo "Windows: every value is bit for bit the one of x86-64 Linux"
    else
        echo "Windows: the values above differ from x86-64 Linux (within the published tolerance)"
    fi
fi
