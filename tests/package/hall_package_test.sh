#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The snapfit-hall package: its files unpacked beside snapfit's into a throwaway root, its
# systemd unit (a user of its own, its state folder, the hardening) checked, and its own test
# run there (debian/tests/hall-verifies: the hall on the loopback verifies the game that the
# unpacked snapfit sends it).
#   tests/package/hall_package_test.sh SNAPFIT_DEB SNAPFIT_HALL_DEB
# The packages are unpacked, not installed: the unit's scripts belong to a real system.
set -euo pipefail
game_deb=$(realpath "$1")
hall_deb=$(realpath "$2")
cd "$(dirname "$0")/../.."

fail() { echo "hall package test: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$game_deb" "$root"
dpkg-deb -x "$hall_deb" "$root"
dpkg-deb -f "$hall_deb" Depends | grep -q "snapfit (= $(dpkg-deb -f "$game_deb" Version))" \
  || fail "snapfit-hall does not depend on the snapfit of its version"
[ -x "$root/usr/games/snapfit-hall" ] || fail "no /usr/games/snapfit-hall"
[ -s "$root/usr/share/man/man6/snapfit-hall.6.gz" ] || fail "no man page"
unit=$root/lib/systemd/system/snapfit-hall.service
[ -s "$unit" ] || fail "no systemd unit"
for setting in 'DynamicUser=yes' 'StateDirectory=snapfit-hall' 'ProtectSystem=strict' 'NoNewPrivileges=yes' \
  'PrivateTmp=yes' 'ExecStart=/usr/games/snapfit-hall --listen 127.0.0.1:8090'; do
  grep -qx "$setting" "$unit" || fail "the unit has no $setting"
done
if command -v systemd-analyze >/dev/null; then
  # Checked as it stands, but for the program's place in the throwaway root.
  sed "s|/usr/games/snapfit-hall|$root/usr/games/snapfit-hall|" "$unit" >"$root/snapfit-hall.service"
  systemd-analyze verify "$root/snapfit-hall.service" 2>&1 | grep -v "man snapfit-hall(6)" | grep . \
    && fail "systemd-analyze finds fault with the unit"
  exposure=$(systemd-analyze security --offline=yes "$root/snapfit-hall.service" 2>/dev/null |
    sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
  [ -n "$exposure" ] && awk "BEGIN { exit !($exposure <= 2.0) }" \
    || fail "the unit's exposure is ${exposure:-unknown}, not at most 2.0 (systemd-analyze security)"
fi

# The package's own test (debian/tests/hall-verifies) on the unpacked packages.
mkdir -p "$root/autopkgtest"
AUTOPKGTEST_TMP=$root/autopkgtest SNAPFIT_INSTALL_ROOT=$root debian/tests/hall-verifies \
  || fail "the package's test (debian/tests/hall-verifies) failed on the unpacked packages"
echo "hall package test: passed"
