#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The test run's summary counts: a real CTest run of a passing, a skipped, a disabled and a
# failing test, and node's summary lines, each counted once and in its own column.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/common/count-tests.sh
. "$root/scripts/common/count-tests.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# expect WHAT WANT LOG
expect() {
  local got
  got=$(count_tests "$3")
  [ "$got" = "$2" ] || fail "$1: counted '$got', not '$2'; from: $(cat "$3")"
}

mkdir "$tmp/project"
cat >"$tmp/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(counted NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME skips COMMAND sh -c "exit 77")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
add_test(NAME fails COMMAND false)
CMAKE
cmake -S "$tmp/project" -B "$tmp/build" >/dev/null
ctest --test-dir "$tmp/build" >"$tmp/ctest.log" 2>&1 || true
expect "CTest" "1 passed, 1 failed, 2 skipped" "$tmp/ctest.log"

printf '%s\n' "ℹ tests 7" "ℹ pass 4" "ℹ fail 1" "ℹ cancelled 1" "ℹ skipped 1" "ℹ todo 0" \
  >"$tmp/node.log"
expect "node" "4 passed, 1 failed, 1 skipped, 1 cancelled" "$tmp/node.log"

# A step with both (the page tests' node run, then more) adds them up.
cat "$tmp/ctest.log" "$tmp/node.log" >"$tmp/both.log"
expect "CTest and node" "5 passed, 2 failed, 3 skipped, 1 cancelled" "$tmp/both.log"

echo "a step without either has no count" >"$tmp/none.log"
expect "neither" "" "$tmp/none.log"

echo "count_tests: passed, failed, skipped and cancelled each counted once"
