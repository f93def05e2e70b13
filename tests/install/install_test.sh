#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Installs the build under a temporary DESTDIR and prefix, checks what a desktop needs (the menu
# entry, the icons, the metadata, the man page) and plays the installed launcher headless there.
# The folders are the build's install folders, relative to the prefix:
#   install_test.sh BUILD APP_ID VERSION BINDIR LIBEXECDIR DATADIR SNAPFIT_DATADIR MANDIR
set -euo pipefail
build=$1 app_id=$2 version=$3 bin=$4 libexec=$5/snapfit share=$6 data=$7 man=$8
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=$dest/opt/snapfit

DESTDIR=$dest cmake --install "$build" --prefix /opt/snapfit >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in "$bin/snapfit" "$bin/snapfit-hall" "$libexec/game" "$libexec/title"; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
desktop=$share/applications/$app_id.desktop metainfo=$share/metainfo/$app_id.metainfo.xml
for f in "$data/VAR_OZOR.DB" "$data/QOB_ZANH.DB" "$desktop" "$metainfo" "$man/man6/snapfit.6" "$man/man6/snapfit-hall.6"; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
for n in 16 24 32 48 64 128 256 512; do
  icon=$prefix/$share/icons/hicolor/${n}x$n/apps/$app_id.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${n}x$n" ] || fail "no ${n}x$n icon at $icon"
done
desktop-file-validate "$prefix/$desktop" || fail "the .desktop entry does not validate"
grep -qx "Icon=$app_id" "$prefix/$desktop" || fail "the .desktop entry does not name the icon $app_id"
# The window's class ties it to this entry (the launcher's window names itself "snapfit").
grep -qx 'StartupWMClass=snapfit' "$prefix/$desktop" || fail "the .desktop entry has no StartupWMClass=snapfit"
# No network here, so the screenshots' addresses are checked for form only.
appstreamcli validate --pedantic --no-net --explain "$prefix/$metainfo" >&2 || fail "the metadata does not validate"
appstream-util validate-strict --nonet "$prefix/$metainfo" >&2 || fail "the metadata does not validate strictly"
grep -q "<release version=\"$version\"" "$prefix/$metainfo" || fail "the metadata's newest release is not $version"
grep -q "^\.TH SNAPFIT 6 \"[0-9-]*\" \"Snapfit $version\"" "$prefix/$man/man6/snapfit.6" \
  || fail "the man page is not of version $version"

home="$prefix/home"
mkdir -p "$home"
printf '100 P\n70000 Esc\n' > "$home/keys.txt"
# Started from somewhere else, by its full path, as a menu entry would; the snapshot is the
# game's entry, which only a session that went on from the title to the game can show.
(cd / && HOME="$home" XDG_DATA_HOME= "$prefix/$bin/snapfit" --headless --keys "$home/keys.txt" --until 600000 \
  --snap "50000:$home/entry.png") || fail "the installed launcher failed with status $?"
mkdir -p "$prefix/build-home"
(cd "$prefix" && HOME="$prefix/build-home" XDG_DATA_HOME= "$build/bin/snapfit" --headless --keys "$home/keys.txt" \
  --until 600000 --snap "50000:$prefix/entry.png") || fail "the build's launcher failed with status $?"
[ -s "$home/entry.png" ] || fail "the installed launcher took no snapshot of the game's entry"
cmp -s "$home/entry.png" "$prefix/entry.png" || fail "the installed session shows another screen than the build's"
[ "$(convert "$home/entry.png" -format '%[hex:p{0,0}]' info: | cut -c1-6)" = 0000AA ] \
  || fail "the snapshot at 50 s is not the game's blue entry screen"
# One version, CMakeLists.txt's, in every program.
for exe in "$prefix/$bin/snapfit" "$prefix/$bin/snapfit-hall" "$prefix/$libexec/game" "$prefix/$libexec/title" \
  "$build/bin/dbtool"; do
  [ "$("$exe" --version)" = "$(basename "$exe") (Snapfit) $version" ] || fail "$exe --version does not say $version"
done
[ -s "$home/.local/share/snapfit/QOB_ZANH.DB" ] || fail "the player's QOB_ZANH.DB was not made"
# The pictures are read where they are installed: the player's folder holds only what they change.
[ ! -e "$home/.local/share/snapfit/VAR_OZOR.DB" ] || fail "the installed VAR_OZOR.DB was copied into the player's folder"

# The installed hall finds the installed data and verifies a replay the installed snapfit sends.
if [ -x "$build/bin/make_replays" ]; then
  mkdir -p "$dest/hall/replays-made" && cp "$prefix/$data/VAR_OZOR.DB" "$prefix/$data/QOB_ZANH.DB" "$dest/hall/"
  (cd "$dest/hall" && "$build/bin/make_replays" "$dest/hall/replays-made" >/dev/null)
  TMPDIR="$dest/hall" "$prefix/$bin/snapfit-hall" --listen 127.0.0.1:0 --db "$dest/hall/hall.db" --workers 1 \
    >"$dest/hall/log" 2>&1 &
  hall=$!
  for _ in $(seq 100); do grep -q 'listening on' "$dest/hall/log" && break; sleep 0.1; done
  url=$(sed -n 's|.*listening on \(http://[0-9.:]*\)/.*|\1|p' "$dest/hall/log")
  [ -n "$url" ] || { kill "$hall"; fail "the installed hall did not start: $(cat "$dest/hall/log")"; }
  HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$prefix/$bin/snapfit" --submit \
    "$dest/hall/replays-made/replays/20260101-120001-Pat.keys" --hall "$url" >"$dest/hall/verdict" 2>&1 || true
  kill -TERM "$hall"
  wait "$hall" || fail "the installed hall did not stop with 0 on SIGTERM"
  grep -q '^verified by the hall: Pat 3240' "$dest/hall/verdict" \
    || fail "the installed hall did not verify the installed snapfit's replay: $(cat "$dest/hall/verdict" "$dest/hall/log")"
fi

# A missing data file is named.
rm "$prefix/$data/VAR_OZOR.DB"
if HOME="$home" XDG_DATA_HOME= "$prefix/$bin/snapfit" --headless 2>"$dest/missing.txt"; then
  fail "the launcher ran without its VAR_OZOR.DB"
fi
grep -qF "$prefix/$data/VAR_OZOR.DB is missing" "$dest/missing.txt" \
  || fail "the launcher did not name the missing file: $(cat "$dest/missing.txt")"
echo "install test: passed"
