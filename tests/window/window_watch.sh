#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# snapfit --watch in the window: a kept replay (Pat's level-2 game, whose play-again screen
# stays up three seconds), watched at four times real pace, shows the same last screen as the
# headless replay of the same file, and the session ends by itself at the replay's end with 0.
# Usage: window_watch.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" import compare convert
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$dir/data" "$dir/out" "$dir/home"
cp "$bin_dir/VAR_OZOR.DB" "$bin_dir/../shipped/QOB_ZANH.DB" "$dir/data/"
(cd "$dir/data" && "$bin_dir/make_replays" "$dir/out" "$root/docs/sessions/level2-game.keys") >/dev/null
replay=$(ls "$dir"/out/replays/*.keys)
# The key that brings up the play-again screen, and the Esc that ends the replay's session.
again_ms=$(awk '$2 == "Space" {t=$1} END {print t}' "$replay")
n_ms=$(awk '$2 == "n" {t=$1} END {print t}' "$replay")
esc_ms=$(awk '$2 == "Esc" {print $1}' "$replay")

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
export SDL_AUDIODRIVER=dummy HOME="$1/home" XDG_DATA_HOME=
"$2/snapfit" --watch "$3" --pace 4 --no-pause --record watched.txt 2>err.txt &
pid=$!
# The play-again screen is up from the last Space for 3 s of the game's time, 0.75 s here: the
# screen is taken until the "n" that ends it is admitted, and the last shot taken whole before
# it is the window's last screen of the game.
until grep -q "^$4 Space$" watched.txt 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
for shot in 1 2 3 4 5 6 7 8 9 10; do
  sleep 0.05
  import -window root shot.png
  grep -q "^$5 n$" watched.txt && break
  mv shot.png watched.png
done
wait "$pid"
echo $? >status.txt
INSIDE
timeout "$(scaled 90)" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  bash "$dir/inside.sh" "$dir" "$bin_dir" "$replay" "$again_ms" "$n_ms"
cd "$dir"
fail=0
if [ "$(cat status.txt)" != 0 ]; then
  echo "FAIL: the watched replay ended with status $(cat status.txt)"
  sed 's/^/  /' err.txt
  fail=1
fi
if [ ! -f watched.png ]; then echo "FAIL: no screenshot was taken before the replay's n"; exit 1; fi
HOME="$dir/home" XDG_DATA_HOME= "$bin_dir/snapfit" --headless --skip-title --keys "$replay" \
  --snap "$((esc_ms - 1)):headless_end.png" 2>/dev/null
# The window's picture against the headless replay's last screen, up to the window's smoothing.
rmse=$(window_rmse watched.png headless_end.png)
echo "the watched replay's last screen in the window against the headless replay's: RMSE $rmse"
if ! below "$rmse" "$same_picture_rmse"; then
  echo "FAIL: the window shows another last screen than the headless replay (RMSE $rmse)"
  fail=1
fi
# The replay played on scratch scores and made no new replay.
if [ -e home/.local/share/snapfit/replays ] && ls home/.local/share/snapfit/replays/*.keys >/dev/null 2>&1; then
  echo "FAIL: watching a replay kept a new replay"
  fail=1
fi
exit $fail
