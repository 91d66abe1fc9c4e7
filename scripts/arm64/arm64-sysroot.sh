#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Downloads Debian's arm64 Qt, with everything it needs to build and run the program, and unpacks
# it into a sysroot for the arm64 cross build:
#   scripts/arm64/arm64-sysroot.sh SYSROOT
# Nothing is installed for arm64 (that would upgrade the machine's own libraries to the arm64
# ones' versions), and nothing of the machine changes: the package lists and the downloads go
# through an apt state of this script's own beside the sysroot, which takes arm64 packages
# without arm64 being one of dpkg's architectures. No root is needed.
set -euo pipefail
sysroot=${1:?usage: arm64-sysroot.sh SYSROOT}
# The arm64 libraries the program links and loads, with what their development files need: as
# on the host, the Wayland client library and Qt's platform headers give the fields the
# compositor's keymap. Left out: Mesa's drivers (and the LLVM they bring), as Qt draws into Xvfb
# without OpenGL, and the C library's development files, which the cross compiler has its own
# of (the sysroot's, ahead of them on the include path, break its C++ headers).
roots=(qt6-base-dev:arm64 qt6-base-private-dev:arm64 qt6-qpa-plugins:arm64
    libxkbcommon-x11-dev:arm64 libwayland-dev:arm64)
# A complete sysroot is kept for as long as this script, which made it, stays as it is.
made_by=$(sha256sum <"$0" | cut -d' ' -f1)
if [ "$(cat "$sysroot/.complete" 2>/dev/null)" = "$made_by" ]; then
    exit 0
fi

# shellcheck source=../common/private-apt.sh
. "$(dirname "$0")/../common/private-apt.sh"
private_apt "$sysroot.apt" deb arm64
apt-get "${APT_OPTS[@]}" -q update
# What installing the roots on this machine would bring in for arm64, given what it has.
plan=$(apt-get "${APT_OPTS[@]}" -s install --no-install-recommends "${roots[@]}")
mapfile -t pkgs < <(awk '/^Inst / && /\[arm64\]/ { print $2 }' <<<"$plan" |
    grep -v -E '^(libllvm[0-9]+|libz3-[0-9]+|libgl1-mesa-dri|libc6-dev|linux-libc-dev|libcrypt-dev|libnsl-dev):')
debs=$sysroot.debs
rm -rf "$debs" "$sysroot"
mkdir -p "$debs" "$sysroot"
(cd "$debs" && apt-get "${APT_OPTS[@]}" download "${pkgs[@]}" x11proto-dev >/dev/null)
# DEBIAN/ holds the shlibs and symbols files of all the unpacked packages, each library's entry
# naming its package, as a package build tree does: dpkg-shlibdeps takes the dependencies of a
# library it finds in the sysroot from there, as it takes an installed library's from dpkg's
# database.
mkdir -p "$sysroot/DEBIAN"
: >"$sysroot/DEBIAN/shlibs"
: >"$sysroot/DEBIAN/symbols"
for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
    ctl=$(mktemp -d)
    dpkg-deb -e "$deb" "$ctl"
    for f in shlibs symbols; do
        if [ -f "$ctl/$f" ]; then
            cat "$ctl/$f" >>"$sysroot/DEBIAN/$f"
        fi
    done
    rm -rf "$ctl"
done
rm -rf "$debs" "$sysroot.apt"
echo "$made_by" >"$sysroot/.complete"
