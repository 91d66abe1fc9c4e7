#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test: in the normal build, the calculations once more on arm64
# under qemu-user, the arm64 package with its installed program under qemu-user, the calculations
# on Windows under Wine and in WebAssembly under node, the fuzz targets for a bounded time, every
# test again under AddressSanitizer and UndefinedBehaviorSanitizer, then the program in a web page
# in Chromium, Firefox and WebKit, and the Windows program under Wine. Installs what is missing
# first, and builds the Qt caches that are missing in the background meanwhile. Ends with one line
# a step: its tests passed and failed (or why it was skipped), and its minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/common/install-deps.sh

jobs=$(nproc)
started=$(date +%s)

# The steps, in the order they run, each with its line's title.
plan=(build tests arm64 arm64_package windows_calc wasm_calc fuzz asan_build asan_tests web wine)
declare -A title=(
    [build]="build"
    [tests]="tests"
    [arm64]="calculations on arm64 (qemu-user)"
    [arm64_package]="the arm64 package (lintian, qemu-user)"
    [windows_calc]="calculations on Windows (MinGW-w64, Wine)"
    [wasm_calc]="calculations in WebAssembly (emscripten, node)"
    [fuzz]="fuzzing (libFuzzer, ASan, UBSan), 20 s a target"
    [asan_build]="build with ASan and UBSan"
    [asan_tests]="tests under ASan and UBSan"
    [web]="the page in Chromium, Firefox and WebKit"
    [wine]="the Windows program under Wine"
)

# Each step's outcome, for the summary that ends the run (also when a step fails): a line for
# every step of the plan, "not run" for those the run did not reach.
declare -A outcome=()
extra=() # lines that belong to no step: a Qt build that failed
summarise() {
    local key
    echo
    echo "== summary ($(( ($(date +%s) - started) / 60 )) min in all)"
    for key in "${plan[@]}"; do
        printf '%-48s %s\n' "${title[$key]}" "${outcome[$key]:-not run}"
    done
    [ "${#extra[@]}" -eq 0 ] || printf '%s\n' "${extra[@]}"
}
trap summarise EXIT

# shellcheck source=common/count-tests.sh
. scripts/common/count-tests.sh

# step KEY COMMAND...: runs the plan's step KEY, its output shown and kept for the summary's line.
step() {
    local key=$1 t0 rc log counts
    shift
    [ -n "${title[$key]:-}" ] || { echo "test.sh: no step $key in the plan" >&2; exit 2; }
    t0=$(date +%s)
    echo "== ${title[$key]} ($(( (t0 - started) / 60 )) min in)"
    log=$(mktemp)
    set +e
    "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    set -e
    counts=$(count_tests "$log")
    rm -f "$log"
    if [ "$rc" -eq 0 ]; then
        counts=${counts:-done}
    else
        counts="FAILED (exit $rc)${counts:+: $counts}"
    fi
    outcome[$key]="$counts, $(( ($(date +%s) - t0) / 60 )) min"
    return "$rc"
}
# skip KEY WHY
skip() {
    echo "SKIPPED: ${title[$1]}: $2"
    outcome[$1]="skipped: $2"
}

# On a machine without them, the Qt builds for the browser and for Windows take the better part
# of an hour each. They start now, niced, in the background, while the Linux tests run; each
# waits where it is needed. Their output goes to a log beside the cache, added to the end: a
# build an earlier run left going writes there too, and the new one waits for it.
qt_log_dir=${XDG_CACHE_HOME:-$HOME/.cache}/avstand
mkdir -p "$qt_log_dir"
wasm_qt_pid=
if ! scripts/web/build-qt-wasm.sh --cached; then
    echo "Qt for WebAssembly is not built yet: building it in the background ($qt_log_dir/build-qt-wasm.log)"
    nice -n 19 scripts/web/build-qt-wasm.sh >>"$qt_log_dir/build-qt-wasm.log" 2>&1 &
    wasm_qt_pid=$!
fi
windows_qt_pid=
if ! scripts/windows/build-qt-windows.sh --cached; then
    echo "Qt for Windows is not built yet: building it in the background ($qt_log_dir/build-qt-windows.log)"
    nice -n 19 scripts/windows/build-qt-windows.sh >>"$qt_log_dir/build-qt-windows.log" 2>&1 &
    windows_qt_pid=$!
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_SANITIZE=OFF -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=ON >/dev/null
step build cmake --build build -j"$jobs"
step tests ctest --no-tests=error --test-dir build --output-on-failure -j"$jobs"

step arm64 timeout 15m scripts/arm64/test-arm64.sh
step arm64_package timeout 20m scripts/arm64/test-arm64-package.sh
step windows_calc timeout 15m scripts/windows/test-windows-calc.sh
step wasm_calc timeout 15m scripts/web/test-wasm-calc.sh
step fuzz scripts/linux/fuzz.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DAVSTAND_SANITIZE=ON -DAVSTAND_BUILD_UI=ON \
    -DAVSTAND_BUILD_TESTS=ON -DAVSTAND_BUILD_BENCH=OFF >/dev/null
step asan_build cmake --build build-asan -j"$jobs"
step asan_tests env ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --no-tests=error --test-dir build-asan --output-on-failure -j"$jobs"

# qt_build_ended SCRIPT PID LOG: a background Qt build that has ended must have left a complete
# cache; a failed build fails the run, with its log's tail.
qt_build_ended() {
    local rc=0
    wait "$2" || rc=$?
    if [ "$rc" -ne 0 ] || ! "$1" --cached; then
        tail -n 30 "$3" >&2
        echo "$1 failed (exit $rc; log: $3)" >&2
        extra+=("$(printf '%-48s FAILED: %s' "$(basename "$1" .sh)" "exit $rc, no complete cache; log: $3")")
        exit 1
    fi
}
# Where a background build stands: ninja's last step of all, from its log, or its configuring.
qt_progress() {
    local step
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$1" 2>/dev/null | tail -n 1 | tr -d '[]' | sed 's|/| of |')
    if [ -n "$step" ]; then echo "step $step"; else echo "still configuring"; fi
}

if [ -n "$wasm_qt_pid" ]; then
    echo "== waiting for Qt for WebAssembly ($(qt_progress "$qt_log_dir/build-qt-wasm.log"))"
    qt_build_ended scripts/web/build-qt-wasm.sh "$wasm_qt_pid" "$qt_log_dir/build-qt-wasm.log"
fi
step web timeout 30m scripts/web/test-web.sh

# A new machine may still be building Qt for Windows. It is waited for while the whole run can
# still finish well within CI's 90 minutes (the Wine tests take about 5); otherwise they are
# skipped, saying how far the build has come, and it goes on to serve the next run.
if [ -n "$windows_qt_pid" ]; then
    deadline=$((started + 75 * 60))
    while kill -0 "$windows_qt_pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 10
    done
    if kill -0 "$windows_qt_pid" 2>/dev/null; then
        disown "$windows_qt_pid"
        skip wine "Qt for Windows is still being built in the background, $(qt_progress "$qt_log_dir/build-qt-windows.log") ($qt_log_dir/build-qt-windows.log); the next run has it"
    else
        qt_build_ended scripts/windows/build-qt-windows.sh "$windows_qt_pid" "$qt_log_dir/build-qt-windows.log"
    fi
fi
if scripts/windows/build-qt-windows.sh --cached; then
    step wine timeout 20m scripts/windows/test-windows.sh
fi
