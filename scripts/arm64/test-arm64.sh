#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculations and their tests for arm64 (build-arm64/) and runs them under
# qemu-user: every published value and failure must hold there as on x86-64. Then prints each
# value's distance from the published one and, when the x86-64 build in build/ has its tests,
# whether arm64's results differ from x86-64's in any bit (for information only).
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
dir=build-arm64
sysroot=/usr/aarch64-linux-gnu

cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=OFF \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$jobs"
ctest --no-tests=error --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 60

# The value tables of every optimisation level, and how they compare with x86-64's.
# shellcheck source=calc-values.sh
. scripts/common/calc-values.sh
(cd "$dir" && calc_values qemu-aarch64 -L "$sysroot") >"$dir/values-arm64.txt"
calc_values_report arm64 "$dir/values-arm64.txt" "$dir"
