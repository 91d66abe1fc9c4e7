#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop and AppStream files and the manual pages, installs with cmake --install,
# builds the .deb, has lintian check it, unpacks it into a scratch root and checks that the
# unpacked program shows its window.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/common/xvfb.sh"
src=$1
build=$2
scratch=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

app_id=no.avstand.Avstand

echo "-- validating the desktop entry and the metainfo"
desktop-file-validate "$src/dist/$app_id.desktop"
appstreamcli validate --pedantic --no-net "$build/dist/$app_id.metainfo.xml"
grep -q '<release [^>]*version="1.0.0.0" date="[0-9T:Z-]*">' "$build/dist/$app_id.metainfo.xml" ||
    fail "the metainfo lacks the release from NEWS"
grep -q '<li>First release\.' "$build/dist/$app_id.metainfo.xml" ||
    fail "the metainfo's release lacks its notes from NEWS"

# man's --warnings=w hands groff -ww: every warning groff has. A page renders clean when man
# prints nothing on its error output; each page is rendered in a UTF-8 and in the C locale.
man_clean() {
    local page=$1 loc out
    for loc in C.UTF-8 C; do
        out=$(LC_ALL=$loc MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) ||
            fail "man -l $page failed: $out"
        [ -z "$out" ] || fail "man -l $page ($loc) warns: $out"
    done
}
echo "-- the manual pages render without warnings"
for page in "$src/dist/man/avstand.1" "$src/dist/man/avstand.nb.1"; do
    man_clean "$page"
done

echo "-- cmake --install"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/avstand share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/avstand.png \
    share/icons/hicolor/scalable/apps/avstand.svg \
    share/man/man1/avstand.1.gz share/man/nb/man1/avstand.1.gz share/doc/avstand/copyright \
    share/doc/avstand/changelog.gz; do
    [ -f "$scratch/prefix/$f" ] || fail "cmake --install did not put $f"
done
[ -x "$scratch/prefix/bin/avstand" ] || fail "installed binary is not executable"

echo "-- the installed manual pages: each in its language, and what each must tell"
man_clean "$scratch/prefix/share/man/man1/avstand.1.gz"
man_clean "$scratch/prefix/share/man/nb/man1/avstand.1.gz"
render() { LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null; }
english=$(render "$scratch/prefix/share/man/man1/avstand.1.gz")
norwegian=$(render "$scratch/prefix/share/man/nb/man1/avstand.1.gz")
for heading in NAME SYNOPSIS DESCRIPTION UNITS OPTIONS FILES DIAGNOSTICS "EXIT STATUS"; do
    grep -qx "$heading" <<<"$english" || fail "the English page lacks $heading"
done
for heading in NAVN BESKRIVELSE ENHETER VALG FILER FEILMELDINGER AVSLUTNINGSSTATUS; do
    grep -qx "$heading" <<<"$norwegian" || fail "the Norwegian page lacks $heading"
done
# The error boxes' own messages, as the program shows them, in both.
for message in "Floating point division by zero." "Invalid floating point operation." \
    "Floating point overflow."; do
    grep -qF "$message" <<<"$english" || fail "the English page lacks \"$message\""
    grep -qF "$message" <<<"$norwegian" || fail "the Norwegian page lacks \"$message\""
done

echo "-- the changelog is NEWS in Debian's format"
changelog=$scratch/changelog
zcat "$scratch/prefix/share/doc/avstand/changelog.gz" >"$changelog"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "1.0.0.0" ] ||
    fail "the changelog's latest version is not 1.0.0.0"
dpkg-parsechangelog -l "$changelog" -S Changes | grep -q 'First release\.' ||
    fail "the changelog lacks the notes of NEWS"

echo "-- each icon is the scalable one's drawing"
icons=$scratch/prefix/share/icons/hicolor
# Root mean square difference of two pictures, 0 (same) to 1.
rmse() {
    (compare -metric RMSE "$1" "$2" null: 2>&1 || true) | sed -n 's/.*(\(.*\))/\1/p'
}
# Each installed size, and the window's 256-colour icon, whose hard-edged mask and palette keep
# it above 0.
for pair in 16:"$icons/16x16/apps/avstand.png" 32:"$icons/32x32/apps/avstand.png" \
    48:"$icons/48x48/apps/avstand.png" 256:"$icons/256x256/apps/avstand.png" \
    48:"$build/ui/resources/icon/avstand.png"; do
    size=${pair%%:*}
    png=${pair#*:}
    [ "$(identify -format %wx%h "$png")" = "${size}x$size" ] || fail "$png is not $size x $size"
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/avstand.svg" -o "$scratch/svg.png" ||
        fail "the scalable icon does not render"
    d=$(rmse "$scratch/svg.png" "$png")
    awk -v d="$d" 'BEGIN { exit !(d != "" && d < 0.08) }' ||
        fail "$png differs from the scalable icon (RMSE $d)"
done

echo "-- building the .deb"
(cd "$build" && cpack -G DEB -B "$scratch/pkg" >/dev/null)
deb=$(ls "$scratch"/pkg/avstand_*.deb)
[ "$(dpkg-deb -f "$deb" Version)" = "1.0.0.0" ] || fail "package version"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
dpkg-deb -f "$deb" Recommends | grep -q 'fonts-wine' || fail "fonts-wine is not recommended"
dpkg-deb -f "$deb" Recommends | grep -qw 'qt6-wayland' || fail "qt6-wayland is not recommended"

echo "-- lintian"
"$(dirname "$0")/lintian_check.sh" "$deb" || fail "lintian does not accept the package"

echo "-- unpacking into a scratch root and starting the program"
dpkg -x "$deb" "$scratch/root"
for f in usr/bin/avstand usr/share/applications/$app_id.desktop \
    usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/avstand.png \
    usr/share/icons/hicolor/scalable/apps/avstand.svg usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/man/man1/avstand.1.gz usr/share/man/nb/man1/avstand.1.gz \
    usr/share/doc/avstand/copyright usr/share/doc/avstand/changelog.gz; do
    [ -f "$scratch/root/$f" ] || fail "package lacks /$f"
done

start_xvfb "$scratch" || fail "no X server"
xvfb_pid=$XVFB_PID

"$scratch/root/usr/bin/avstand" &
app_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Bereging av avstand til kvistorelle$' \
    >/dev/null || fail "the installed program showed no window"
kill -0 "$app_pid" || fail "the installed program died"
echo "package ok: $(basename "$deb")"
