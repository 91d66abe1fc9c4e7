# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that build Qt for another platform: fetches the source of Debian's own
# qt6-base with apt-get source, through an apt state of its own under the work folder
# (private-apt.sh).

# shellcheck source=private-apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/private-apt.sh"

# The version of the host's Qt tools, whose source is built.
qt_source_version() {
  dpkg-query -W -f='${source:Version}' qt6-base-dev
}

# The date of the host's Qt's last Debian upload, as seconds since 1970: a build's own date for
# what would otherwise carry the time it was built (SOURCE_DATE_EPOCH).
qt_source_date() {
  date -d "$(zcat /usr/share/doc/qt6-base-dev/changelog.Debian.gz |
             sed -n 's/^ -- .*>  //p' | head -n1)" +%s
}

# qt_fetch_source WORK: unpacks qt6-base of the host's version into WORK/qt6-base-*.
qt_fetch_source() {
  local work=$1 version src
  private_apt "$work/apt" deb-src
  version=$(qt_source_version)
  echo "== fetching the source of qt6-base $version"
  apt-get "${APT_OPTS[@]}" -q update
  (cd "$work" && apt-get "${APT_OPTS[@]}" -q source "qt6-base=$version")
  src=$(qt_source_dir "$work")
  [ -d "$src" ] || { echo "apt-get source left no source tree in $work" >&2; return 1; }
}

# qt_source_dir WORK: the unpacked source tree.
qt_source_dir() {
  find "$1" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1
}

# qt_keep_licences SRC PREFIX: the licence texts Qt's LGPL asks a distributor to pass on travel
# with the libraries.
qt_keep_licences() {
  mkdir -p "$2/share/licenses"
  cp "$1"/LICENSES/* "$2/share/licenses/" 2>/dev/null || true
  [ -f "$1/debian/copyright" ] && cp "$1/debian/copyright" "$2/share/licenses/debian-copyright"
  return 0
}

# How long a build of Qt may take, fetching and installing included, in seconds: well over twice
# what a 2-core machine needs. A build still going then has hung; it is stopped, and whoever
# waits for its lock stops waiting.
qt_build_limit_s() {
  echo "${AVSTAND_QT_BUILD_LIMIT_S:-9000}"
}

# qt_lock NAME PREFIX: takes the lock of the build in PREFIX on descriptor 9 (one build at a time
# in a work folder: a second run, a test run started while an earlier one's build goes on, waits
# for the first, then finds its cache), and notes in PREFIX.holder when this build began and
# where its output goes. A holder that began longer than the build limit ago (and a little more,
# for its install) has hung: the lock is stale, and that fails, with the holder's log's tail.
qt_lock() {
  local name=$1 prefix=$2 since log wait me
  # On a new machine the cache's folder is not there yet.
  mkdir -p "$(dirname "$prefix")"
  if ! exec 9>>"$prefix.lock"; then
    echo "cannot open the lock $prefix.lock of the build of Qt for $name" >&2
    return 1
  fi
  if ! flock -n 9; then
    since= log=
    [ -f "$prefix.holder" ] && read -r since log <"$prefix.holder"
    [[ $since =~ ^[0-9]+$ ]] || since=$(date +%s)
    wait=$((since + $(qt_build_limit_s) + ${AVSTAND_QT_LOCK_GRACE_S:-300} - $(date +%s)))
    [ "$wait" -gt 0 ] || wait=0
    echo "== another build of Qt for $name is running (since $(date -d "@$since" '+%F %T')); waiting for it, $((wait / 60)) min at most"
    if ! flock -w "$wait" 9; then
      echo "the lock $prefix.lock is stale: a build of Qt for $name has held it since $(date -d "@$since" '+%F %T'), longer than a build may take ($(($(qt_build_limit_s) / 60)) min)" >&2
      if [ -f "$log" ]; then
        echo "the end of its log, $log:" >&2
        tail -n 30 "$log" >&2
      else
        echo "its output went to ${log:-an unknown place}, not a file" >&2
      fi
      return 1
    fi
  fi
  me=$BASHPID
  echo "$(date +%s) $(readlink -f "/proc/$me/fd/1" 2>/dev/null || true)" >"$prefix.holder"
}

# qt_build_cached NAME PREFIX TIME CONFIGURE [--configure-only]: builds Qt for NAME in PREFIX.work
# and installs it into PREFIX, marked complete. An interrupted build of the same source and
# options goes on where it stopped; otherwise the source is fetched anew and `CONFIGURE SRC WORK`
# configures it into WORK/build. TIME says, in words, how long a build takes on 2 cores.
qt_build_cached() {
  local name=$1 prefix=$2 time=$3 configure=$4 mode=${5:-} work="$2.work" started src elapsed left
  qt_lock "$name" "$prefix" || return 1
  # The limit counts from here: the wait for another build is bounded by its own.
  started=$(date +%s)
  if [ -f "$prefix/.complete" ]; then
    echo "Qt for $name is in $prefix"
    return 0
  fi
  rm -rf "$prefix"
  if [ -f "$work/build/build.ninja" ]; then
    echo "== resuming the build in $work"
  else
    rm -rf "$work"
    qt_fetch_source "$work"
    echo "== configuring Qt for $name"
    "$configure" "$(qt_source_dir "$work")" "$work"
  fi
  if [ "$mode" = --configure-only ]; then
    echo "configured in $work/build"
    return 0
  fi
  src=$(qt_source_dir "$work")
  echo "== building Qt for $name ($(ninja -C "$work/build" -n 2>/dev/null | tail -n1 | sed 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/') steps; $time on 2 cores)"
  # Within the limit, and without the lock's descriptor: a tool left behind must not hold it.
  left=$((started + $(qt_build_limit_s) - $(date +%s)))
  if ! timeout -k 60 "$((left > 1 ? left : 1))" cmake --build "$work/build" --parallel "$(nproc)" 9>&-; then
    echo "the build of Qt for $name failed or ran past $(($(qt_build_limit_s) / 60)) min" >&2
    return 1
  fi
  cmake --install "$work/build" >/dev/null
  qt_keep_licences "$src" "$prefix"
  rm -rf "$work"
  touch "$prefix/.complete"
  elapsed=$(($(date +%s) - started))
  echo "Qt for $name built in $((elapsed / 60)) min $((elapsed % 60)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
}
