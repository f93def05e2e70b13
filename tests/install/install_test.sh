#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed launcher headless there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/snapfit libexec/snapfit/game libexec/snapfit/title; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
for f in share/snapfit/VAR_OZOR.DB share/snapfit/QOB_ZANH.DB share/applications/snapfit.desktop \
         share/man/man6/snapfit.6 share/icons/hicolor/256x256/apps/snapfit.png; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
desktop-file-validate "$prefix/share/applications/snapfit.desktop" || fail "the .desktop entry does not validate"
# The window's class ties it to this entry (the launcher's window names itself "snapfit").
grep -qx 'StartupWMClass=snapfit' "$prefix/share/applications/snapfit.desktop" \
  || fail "the .desktop entry has no StartupWMClass=snapfit"

home="$prefix/home"
mkdir -p "$home"
printf '100 P\n70000 Esc\n' > "$home/keys.txt"
# Started from somewhere else, by its full path, as a menu entry would; the snapshot is the
# game's entry, which only a session that went on from the title to the game can show.
(cd / && HOME="$home" XDG_DATA_HOME= "$prefix/bin/snapfit" --headless --keys "$home/keys.txt" --until 600000 \
  --snap "50000:$home/entry.png") || fail "the installed launcher failed with status $?"
mkdir -p "$prefix/build-home"
(cd "$prefix" && HOME="$prefix/build-home" XDG_DATA_HOME= "$build/bin/snapfit" --headless --keys "$home/keys.txt" \
  --until 600000 --snap "50000:$prefix/entry.png") || fail "the build's launcher failed with status $?"
[ -s "$home/entry.png" ] || fail "the installed launcher took no snapshot of the game's entry"
cmp -s "$home/entry.png" "$prefix/entry.png" || fail "the installed session shows another screen than the build's"
[ "$(convert "$home/entry.png" -format '%[hex:p{0,0}]' info: | cut -c1-6)" = 0000AA ] \
  || fail "the snapshot at 50 s is not the game's blue entry screen"
for f in libexec/snapfit/game libexec/snapfit/title; do
  "$prefix/$f" --version >/dev/null || fail "$f does not run"
done
[ -s "$home/.local/share/snapfit/VAR_OZOR.DB" ] || fail "the player's VAR_OZOR.DB was not made"
[ -s "$home/.local/share/snapfit/QOB_ZANH.DB" ] || fail "the player's QOB_ZANH.DB was not made"
cmp -s "$home/.local/share/snapfit/VAR_OZOR.DB" "$prefix/share/snapfit/VAR_OZOR.DB" \
  || fail "the player's VAR_OZOR.DB differs from the installed one"
echo "install test: passed"
