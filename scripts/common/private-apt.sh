# SPDX-FileCopyrightText: 2027 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that fetch Debian packages or sources for another build: an apt state
# of their own under a work folder, its entries twinned from the machine's own sources, so that
# neither root nor any change to the machine's apt or dpkg configuration is needed, and apt
# verifies what it fetches with the machine's keys as it would the machine's packages.

# private_apt DIR TYPE [ARCH...]: makes the state in DIR with the machine's deb entries as TYPE
# entries (deb or deb-src), and sets APT_OPTS, the options that point apt-get at it. Each ARCH is
# one more architecture apt takes packages for (the machine's own is always one), without
# adding it to dpkg's.
private_apt() {
  local dir=$1 type=$2 f arch
  shift 2
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d"
  : >"$dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" /etc/apt/sources.list >>"$dir/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" "$f" >>"$dir/sources.list"
  done
  rm -f "$dir/sources.list.d/"*.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed "s/^Types:.*/Types: $type/" "$f" >"$dir/sources.list.d/$(basename "$f")"
  done
  APT_OPTS=(
    -o "Dir::Etc::SourceList=$dir/sources.list"
    -o "Dir::Etc::SourceParts=$dir/sources.list.d"
    -o "Dir::State::Lists=$dir/lists"
    -o "Dir::Cache=$dir/cache"
    -o APT::Sandbox::User=root
    -o Debug::NoLocking=1
  )
  if [ $# -gt 0 ]; then
    APT_OPTS+=(-o "APT::Architectures::=$(dpkg --print-architecture)")
    for arch in "$@"; do
      APT_OPTS+=(-o "APT::Architectures::=$arch")
    done
  fi
}
