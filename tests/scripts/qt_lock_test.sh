#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The lock of the Qt builds: a second build waits for a first that finishes, and fails, with the
# first one's log's tail, once the first has held the lock longer than a build may take.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/common/qt-source.sh
. "$root/scripts/common/qt-source.sh"
tmp=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# hold SECONDS: a build that holds the lock that long, its output in $tmp/holder.log.
hold() {
  rm -f "$tmp/qt.holder"
  (qt_lock Holder "$tmp/qt" && echo "the holder's last words" && sleep "$1") >"$tmp/holder.log" 2>&1 &
  holder=$!
  for _ in $(seq 100); do [ -s "$tmp/qt.holder" ] && return 0; sleep 0.1; done
  fail "the holder never took the lock"
}

# A holder that ends within the limit: the waiter gets the lock once it is free.
hold 2
t0=$(date +%s)
AVSTAND_QT_BUILD_LIMIT_S=60 qt_lock Waiter "$tmp/qt" >"$tmp/waiter.out" 2>&1 ||
  fail "the waiter did not get a lock that was freed: $(cat "$tmp/waiter.out")"
grep -q "another build of Qt for Waiter is running" "$tmp/waiter.out" || fail "the waiter did not say it waits"
[ $(($(date +%s) - t0)) -ge 1 ] || fail "the waiter did not wait for the holder"
exec 9>&-
wait "$holder"

# A holder past the limit has hung: the waiter fails at once, naming the lock and showing the log.
# The holder began an hour ago by its record, and a build may take ten minutes: the wait counts
# from the holder's start, not the waiter's, so there is nothing left to wait for (a waiter that
# counted from its own start would wait ten minutes; it is stopped after 30 s).
hold 60
echo "$(($(date +%s) - 3600)) $tmp/holder.log" >"$tmp/qt.holder"
t0=$(date +%s)
rc=0
AVSTAND_QT_BUILD_LIMIT_S=600 AVSTAND_QT_LOCK_GRACE_S=60 timeout 30 \
  bash -c '. "$1/scripts/common/qt-source.sh" && qt_lock Waiter "$2/qt"' lock "$root" "$tmp" \
  >"$tmp/waiter.out" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "the waiter took a lock that another build holds"
[ "$rc" -ne 124 ] || fail "the waiter waited on a lock held since an hour ago, past the limit"
[ $(($(date +%s) - t0)) -le 10 ] || fail "the waiter waited $(($(date +%s) - t0)) s for a stale lock"
grep -q "the lock $tmp/qt.lock is stale" "$tmp/waiter.out" || fail "no word of the stale lock: $(cat "$tmp/waiter.out")"
grep -q "the holder's last words" "$tmp/waiter.out" || fail "the holder's log is not shown: $(cat "$tmp/waiter.out")"
# A new machine: the cache's folder does not exist yet.
kill "$holder" 2>/dev/null || true
holder=
qt_lock Fresh "$tmp/new/cache/qt" >"$tmp/fresh.out" 2>&1 ||
  fail "no lock in a folder not yet made: $(cat "$tmp/fresh.out")"
[ -s "$tmp/new/cache/qt.holder" ] || fail "the fresh lock's holder was not noted"
exec 9>&-

# A build that hangs is stopped at the limit, and fails so, with no cache marked complete: here
# a resumed build (its build.ninja is there, so nothing is fetched) whose one step never ends.
mkdir -p "$tmp/hang"
cat >"$tmp/hang/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(hangs NONE)
add_custom_target(hang ALL COMMAND sleep 600)
CMAKE
cmake -G Ninja -S "$tmp/hang" -B "$tmp/built.work/build" >/dev/null
t0=$(date +%s)
rc=0
AVSTAND_QT_BUILD_LIMIT_S=3 timeout 20 bash -c '. "$1/scripts/common/qt-source.sh" &&
  qt_build_cached Hang "$2/built" "no time" false' build "$root" "$tmp" >"$tmp/build.out" 2>&1 ||
  rc=$?
[ "$rc" -ne 124 ] || fail "a hung build ran on past its limit of 3 s: $(cat "$tmp/build.out")"
[ "$rc" -ne 0 ] || fail "a hung build was taken as done: $(cat "$tmp/build.out")"
[ $(($(date +%s) - t0)) -le 15 ] || fail "a hung build was stopped only after $(($(date +%s) - t0)) s"
grep -q "the build of Qt for Hang failed or ran past" "$tmp/build.out" ||
  fail "no word of the build's limit: $(cat "$tmp/build.out")"
[ ! -e "$tmp/built/.complete" ] || fail "a hung build's cache was marked complete"

echo "qt_lock: a freed lock is taken, a stale one reported with its holder's log; a hung build is stopped"
