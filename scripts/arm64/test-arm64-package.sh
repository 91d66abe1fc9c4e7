#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The arm64 Debian package, for a Raspberry Pi with a 64-bit system: cross-builds the program
# (scripts/arm64/build-arm64-ui.sh), packs build-arm64-ui/build/avstand_VERSION_arm64.deb with cpack,
# has lintian check it as the amd64 one is, unpacks it into the arm64 sysroot and runs the
# installed program under qemu-user in Xvfb: its window must show the start values and the red
# note, and "Avslutt" must end it with exit code 0; each Beregn! and a key typed into F2 must
# give results that read exactly as on x86-64. Prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/arm64/build-arm64-ui.sh
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

t=$(stamp)
rm -f "$ARM64_BUILD"/avstand_*_arm64.deb
(cd "$ARM64_BUILD" && cpack -G DEB >cpack.log 2>&1) || {
    cat "$ARM64_BUILD/cpack.log" >&2
    fail "cpack failed"
}
deb=$(ls "$ARM64_BUILD"/avstand_*_arm64.deb)
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not for arm64"
# Its dependencies are the arm64 libraries' packages, from their shlibs and symbols files.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qxF "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
done
echo "arm64 package: $(basename "$deb"), $(stat -c %s "$deb") bytes, after $(since "$t")"
echo "  Depends: $depends"

t=$(stamp)
tests/package/lintian_check.sh "$deb" >/dev/null
echo "arm64 package: lintian accepts it, after $(since "$t")"

# Installed where an arm64 system has it: unpacked into the sysroot, whose libraries qemu-user
# loads. Qt under the emulator does not find its plugins through qemu's -L prefix, so it is
# told.
t=$(stamp)
dpkg-deb -x "$deb" "$ARM64_SYSROOT"
for case in start_view_avslutt results; do
    QT_PLUGIN_PATH=$ARM64_SYSROOT/usr/lib/aarch64-linux-gnu/qt6/plugins \
        /usr/bin/python3 tests/e2e/e2e.py --binary "$ARM64_SYSROOT/usr/bin/avstand" \
        --emulator "qemu-aarch64 -L $(printf %q "$ARM64_SYSROOT")" --wait 180 "$case"
done
echo "arm64 package: the installed program ran under qemu-user, after $(since "$t")"
