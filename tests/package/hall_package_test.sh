#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The snapfit-hall package: its files unpacked beside snapfit's into a throwaway root, its
# systemd unit (a user of its own, its state folder, the hardening) checked, and the installed
# hall run on the loopback, where it verifies a game that the installed snapfit sends it.
#   tests/package/hall_package_test.sh SNAPFIT_DEB SNAPFIT_HALL_DEB
# The packages are unpacked, not installed: the unit's scripts belong to a real system.
set -euo pipefail
game_deb=$(realpath "$1")
hall_deb=$(realpath "$2")
cd "$(dirname "$0")/../.."
keys=$PWD/docs/sessions/level2-game.keys

fail() { echo "hall package test: $*" >&2; exit 1; }
root=$(mktemp -d)
hall=
trap '[ -z "$hall" ] || kill -9 "$hall" 2>/dev/null; rm -rf "$root"' EXIT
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

# A replay of Pat's game, its header what the installed game says of it.
home=$root/home/pat
mkdir -p "$home" "$root/state" "$root/tmp"
printf '# Snapfit replay: for the test\n' >"$root/probe.keys"
cat "$keys" >>"$root/probe.keys"
said=$(HOME=$home XDG_DATA_HOME= "$root/usr/games/snapfit" --verify "$root/probe.keys" --json || true)
match=$(echo "$said" | sed -n 's/.*the replay gives \\"\(match 1: [^"\\]*\)\\".*/\1/p')
[ -n "$match" ] || fail "the installed snapfit did not say what Pat's game gives: $said"
{ printf '# Snapfit replay: for the test\n# players: Pat\n# level: 2\n# %s\n' "$match"; cat "$keys"; } >"$root/pat.keys"

TMPDIR=$root/tmp STATE_DIRECTORY=$root/state "$root/usr/games/snapfit-hall" --listen 127.0.0.1:0 --workers 1 \
  >"$root/hall.log" 2>&1 &
hall=$!
for _ in $(seq 100); do grep -q 'listening on' "$root/hall.log" && break; sleep 0.1; done
url=$(sed -n 's|.*listening on \(http://[0-9.:]*\)/.*|\1|p' "$root/hall.log")
[ -n "$url" ] || fail "the installed hall did not start: $(cat "$root/hall.log")"
grep -qF "(database $root/state/hall.db," "$root/hall.log" || fail "the hall keeps its database elsewhere than its state folder"
status=0
HOME=$home XDG_DATA_HOME= XDG_CONFIG_HOME= "$root/usr/games/snapfit" --submit "$root/pat.keys" --hall "$url" \
  >"$root/verdict" 2>&1 || status=$?
kill -TERM "$hall"
wait "$hall" || fail "the installed hall did not stop with 0 on SIGTERM"
hall=
[ "$status" -eq 0 ] || fail "the installed hall did not verify Pat's game: $(cat "$root/verdict" "$root/hall.log")"
grep -q "^verified by the hall: Pat [0-9]*; You have a .* Score!; level 2" "$root/verdict" \
  || fail "the verdict is not Pat's: $(cat "$root/verdict")"
echo "hall package test: passed"
