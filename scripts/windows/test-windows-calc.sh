#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculations and their tests for 64-bit Windows with MinGW-w64
# (build-windows-calc/) and runs them under Wine: every published value and failure must hold
# there as on Linux. Then prints each value's distance from the published one and, when the
# Linux build in build/ has its tests, whether Windows' results differ from Linux's in any bit.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=wine-env.sh
. scripts/windows/wine-env.sh

jobs=$(nproc)
dir=build-windows-calc

cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=OFF \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
wine_session "$PWD/$dir"
cmake --build "$dir" -j"$jobs"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" --timeout 60

# The value tables of every optimisation level, and how they compare with x86-64 Linux's.
# shellcheck source=calc-values.sh
. scripts/common/calc-values.sh
(cd "$dir" && exe=.exe calc_values ../scripts/windows/wine-run.sh) >"$dir/values-windows.txt"
calc_values_report Windows "$dir/values-windows.txt" "$dir"
