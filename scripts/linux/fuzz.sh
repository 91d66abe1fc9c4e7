#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in build-fuzz/ and runs
# each for a bounded time, starting from its checked-in seeds (tests/fuzz/corpus/<target>).
# A finding fails the run; its input stays in build-fuzz/findings/.
#   FUZZ_SECONDS=600 scripts/linux/fuzz.sh        longer runs
#   scripts/linux/fuzz.sh value_fuzz              one target
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-20}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(edit_fuzz value_fuzz labtext_fuzz calc_fuzz)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVSTAND_FUZZ=ON \
    -DAVSTAND_BUILD_UI=OFF -DAVSTAND_BUILD_TESTS=OFF -DAVSTAND_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" -t "${targets[@]}"

mkdir -p build-fuzz/findings
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
    # The value reader decides very long integer parts (past 4933 digits) without converting.
    maxlen=4096
    [ "$t" = value_fuzz ] && maxlen=12000
    corpus=build-fuzz/corpus/$t
    mkdir -p "$corpus"
    log=build-fuzz/$t.log
    echo "== fuzz $t for ${seconds}s"
    if build-fuzz/tests/fuzz/"$t" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$t"- \
        "$corpus" tests/fuzz/corpus/"$t" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$t: $runs executions, nothing found"
    else
        tail -n 40 "$log"
        echo "$t: FOUND A FAULT (input in build-fuzz/findings/$t-*, log in $log)"
        failed+=("$t")
    fi
done
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) targets clean, ${#failed[@]} with findings"
[ ${#failed[@]} -eq 0 ]
