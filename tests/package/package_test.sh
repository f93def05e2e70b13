#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Installs the binary packages into a throwaway root (dpkg --root), checks the menu entry, the
# icons, the metadata and the man page, runs the package's own test (debian/tests: a headless
# game through the installed programs) there, then purges the packages and checks that nothing
# of them is left outside the player's folder.
#   tests/package/package_test.sh build-package/snapfit_<version>_<arch>.deb [build-package/snapfit-dbgsym_...deb]
# dpkg writes only into the root (its log too) and runs no maintainer script outside it. The
# installed programs run on this machine's libraries, so the root's package database lists the
# packages snapfit depends on, at the versions this machine has.
set -euo pipefail
debs=()
for deb in "$@"; do debs+=("$(realpath "$deb")"); done
cd "$(dirname "$0")/../.."
fail() { echo "package test: $*" >&2; exit 1; }
[ ${#debs[@]} -gt 0 ] || fail "usage: tests/package/package_test.sh DEB..."
[ "$(id -u)" -eq 0 ] || fail "dpkg --root needs root (CI runs as root)"
deb=${debs[0]}
packages=()
for d in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$d" Package)"); done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/available"
: >"$admin/status"

# Installable here as apt would install it: every dependency resolves on this machine.
apt-get install --simulate -qq "${debs[@]}" >/dev/null || fail "apt-get cannot install ${debs[*]} on this machine"

for dep in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g'); do
  dpkg-query -W "$dep" >/dev/null 2>&1 || fail "$dep, a dependency, is not installed here"
  multi_arch=$(dpkg-query -W -f='${Multi-Arch}' "$dep")
  {
    dpkg-query -W -f='Package: ${Package}\nStatus: install ok installed\nPriority: optional\nSection: libs\n' "$dep"
    dpkg-query -W -f='Maintainer: ${Maintainer}\nArchitecture: ${Architecture}\n' "$dep"
    [ -z "$multi_arch" ] || echo "Multi-Arch: $multi_arch"
    dpkg-query -W -f='Version: ${Version}\nDescription: ${binary:Summary}\n\n' "$dep"
  } >>"$admin/status"
  : >"$admin/info/$dep.list"
  [ "$multi_arch" != same ] || : >"$admin/info/$dep:$(dpkg-query -W -f='${Architecture}' "$dep").list"
done
dpkg=(dpkg --root="$root" --log="$root/dpkg.log")

"${dpkg[@]}" -i "${debs[@]}" >"$root/install.log" 2>&1 || { cat "$root/install.log" >&2; fail "dpkg -i failed"; }
app_id=$(basename "$(ls "$root"/usr/share/metainfo/*.metainfo.xml)" .metainfo.xml)
desktop=$root/usr/share/applications/$app_id.desktop
[ -x "$root/usr/games/snapfit" ] || fail "no /usr/games/snapfit"
for f in game title; do [ -x "$root/usr/lib/games/snapfit/$f" ] || fail "no /usr/lib/games/snapfit/$f"; done
for f in VAR_OZOR.DB QOB_ZANH.DB; do [ -s "$root/usr/share/games/snapfit/$f" ] || fail "no /usr/share/games/snapfit/$f"; done
[ -s "$root/usr/share/man/man6/snapfit.6.gz" ] || fail "no compressed man page"
[ -s "$root/usr/share/doc/snapfit/copyright" ] || fail "no copyright file"
for p in "${packages[@]}"; do
  [ "$p" = snapfit-dbgsym ] || continue
  "${dpkg[@]}" -L "$p" | grep -q '^/usr/lib/debug/\.build-id/.*\.debug$' || fail "$p holds no debug symbols"
done

# The menu entry starts a program that is on the players' PATH, with an icon at every size.
desktop-file-validate "$desktop" || fail "the menu entry does not validate"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/games/$exec_name" ] || fail "the menu entry starts $exec_name, which is not in /usr/games"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for n in 16 24 32 48 64 128 256 512; do
  png=$root/usr/share/icons/hicolor/${n}x$n/apps/$icon.png
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${n}x$n" ] || fail "no ${n}x$n icon $icon"
done
appstreamcli validate --pedantic --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" >&2 \
  || fail "the metadata does not validate"
appstream-util validate-strict --nonet "$root/usr/share/metainfo/$app_id.metainfo.xml" >&2 \
  || fail "the metadata does not validate strictly"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$root/usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "the metadata does not launch $app_id.desktop"

# The package's own test, as autopkgtest runs it (in the source tree), on the programs in the
# root: the player's folder is made under its scratch folder, and a replay's scratch copy of
# the scores in the root's temporary folder.
mkdir -p "$root/tmp"
AUTOPKGTEST_TMP=$root/autopkgtest SNAPFIT_INSTALL_ROOT=$root TMPDIR=$root/tmp debian/tests/headless-game \
  || fail "the package's test (debian/tests/headless-game) failed on the installed packages"
folder=./autopkgtest/home/.local/share/snapfit
[ -s "$root/$folder/QOB_ZANH.DB" ] || fail "the player's folder was not made"

# Purged, nothing is left but the player's folder (and the package test's own files beside it)
# and the root's own package database.
"${dpkg[@]}" --purge "${packages[@]}" >"$root/purge.log" 2>&1 || { cat "$root/purge.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 \
  \( -path ./var/lib/dpkg -o -path ./autopkgtest/work -o -path "$folder" -o -name '*.log' \) -prune -o \
  ! -path ./var ! -path ./var/lib ! -path ./tmp ! -path ./autopkgtest ! -path ./autopkgtest/home \
  ! -path ./autopkgtest/home/.local ! -path ./autopkgtest/home/.local/share -print)
[ -z "$left" ] || fail "the purge left $(echo $left)"
for p in "${packages[@]}"; do
  ! "${dpkg[@]}" -s "$p" >/dev/null 2>&1 || fail "the package database still has $p"
done
[ -s "$root/$folder/QOB_ZANH.DB" ] || fail "the purge took the player's scores"
echo "package test: passed"
