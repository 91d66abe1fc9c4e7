# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by scripts/test.sh, for its summary.

# count_tests LOG: the tests LOG reports as passed and failed, and those skipped or cancelled,
# from CTest's and node's own summary lines; nothing when it has neither. CTest's "out of N"
# holds the tests it skipped (a skip return code, GTEST_SKIP) but not those disabled, so the
# skipped are taken out of its passed; node's pass and fail hold neither.
count_tests() {
    local log=$1
    awk '
        /tests passed, [0-9]+ tests? failed out of [0-9]+/ {
            for (i = 1; i <= NF; i++) if ($i == "of") total += $(i + 1)
            for (i = 1; i <= NF; i++) if ($i == "failed") fail += $(i - 2)
            seen = 1
        }
        /^[[:space:]]*[0-9]+ - .* \(Skipped\)$/ { skipped += 1; ran_skipped += 1 }
        /^[[:space:]]*[0-9]+ - .* \(Disabled\)$/ { skipped += 1 }
        /^(ℹ|#) pass [0-9]+$/ { total += $3; seen = 1 }
        /^(ℹ|#) fail [0-9]+$/ { total += $3; fail += $3 }
        /^(ℹ|#) (skipped|todo) [0-9]+$/ { skipped += $3 }
        /^(ℹ|#) cancelled [0-9]+$/ { cancelled += $3 }
        END {
            if (!seen) exit
            printf "%d passed, %d failed", total - fail - ran_skipped, fail
            if (skipped) printf ", %d skipped", skipped
            if (cancelled) printf ", %d cancelled", cancelled
        }
    ' "$log"
}
