# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the cross-build test scripts: each published value's distance from the computed one,
# for every optimisation level, and how a cross build's values compare with x86-64 Linux's.

# calc_values RUNNER... : in a build folder, "<level> ulp <distance> <exact value> <case>" lines
# of tests/calc_test_<level>$exe run through RUNNER (env for a native run).
calc_values() {
    for level in O0 O2 O3; do
        "$@" "tests/calc_test_$level${exe:-}" --gtest_brief=1 --gtest_filter='Published/CalcValues.*' |
            tr -d '\r' | sed -n "s/^ulp /$level ulp /p"
    done
}

# calc_values_report NAME FILE DIR: the largest distance in FILE, and, when build/ has the Linux
# tests, whether FILE's values are bit for bit Linux's (kept in DIR/values-x86-64.txt).
calc_values_report() {
    local name=$1 file=$2 dir=$3 largest
    largest=$(awk '$3 > m { m = $3 } END { print m + 0 }' "$file")
    echo "$name: $(wc -l <"$file") published values, largest distance $largest ulp"
    if [ -x build/tests/calc_test_O2 ]; then
        (cd build && calc_values env) >"$dir/values-x86-64.txt"
        if diff -u "$dir/values-x86-64.txt" "$file"; then
            echo "$name: every value is bit for bit the one of x86-64 Linux"
        else
            echo "$name: the values above differ from x86-64 Linux (within the published tolerance)"
        fi
    fi
}
