#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the whole program for arm64 into build-arm64-ui/build, against Debian's arm64 Qt
# unpacked into build-arm64-ui/sysroot (scripts/arm64/arm64-sysroot.sh; nothing is installed for
# arm64). Prints how long each stage took. Sourced, it leaves the environment the build and
# cpack need exported, and ARM64_TOP, ARM64_SYSROOT and ARM64_BUILD set.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

ARM64_TOP=$PWD/build-arm64-ui
ARM64_SYSROOT=$ARM64_TOP/sysroot
ARM64_BUILD=$ARM64_TOP/build
stamp() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(stamp)" 'BEGIN { printf "%.1f s", b - a }'; }

scripts/common/install-deps.sh

t=$(stamp)
scripts/arm64/arm64-sysroot.sh "$ARM64_SYSROOT"
echo "arm64 sysroot: $(du -sh "$ARM64_SYSROOT" | cut -f1), ready after $(since "$t")"

t=$(stamp)
export AVSTAND_ARM64_SYSROOT=$ARM64_SYSROOT
export PKG_CONFIG_LIBDIR=$ARM64_SYSROOT/usr/lib/aarch64-linux-gnu/pkgconfig:$ARM64_SYSROOT/usr/share/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$ARM64_SYSROOT
# A sysroot made anew may hold what the last configuration did not find.
fresh=()
if [ "$ARM64_SYSROOT/.complete" -nt "$ARM64_BUILD/CMakeCache.txt" ]; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" --no-warn-unused-cli -S . -B "$ARM64_BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu-qt.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=OFF -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build "$ARM64_BUILD" -j"$(nproc)" >/dev/null
echo "arm64 build: $(file -b "$ARM64_BUILD/avstand" | cut -d, -f1-2), after $(since "$t")"
