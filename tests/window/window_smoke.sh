#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The window under Xvfb with SDL's dummy audio driver, with generous limits (not a benchmark).
#  1. The game alone: the calibration's five virtual seconds take no real ones, so Esc from a key
#     script at 8 s of virtual time ends it after 2 to 6 s of wall time, on the blue game screen;
#     with --real-start it takes 7 to 12 s.
#  2. snapfit at eight times real pace: one X window from the title to the game, of class
#     "snapfit"; the title's first picture within 2 s of the start; the game's entry within 1 s
#     of the menu reading "P" (which it reads at about 37 s of the session: 4.6 real seconds).
# Usage: window_smoke.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" import convert xdotool xprop
echo "8000 Esc" >"$dir/keys.txt"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
export SDL_AUDIODRIVER=dummy
now() { echo $(( $(date +%s%N) / 1000000 )); }
at() { import -window root -crop 1x1+"$1" png:- 2>/dev/null | convert - -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6; }

for mode in fast real; do
  extra=; [ "$mode" = real ] && extra=--real-start
  start=$(now)
  "$2" --keys keys.txt $extra >"out-$mode.txt" 2>"err-$mode.txt" &
  pid=$!
  if [ "$mode" = fast ]; then sleep 1.5; import -window root shot.png 2>import.txt; fi
  wait "$pid"
  echo "$? $(( $(now) - start ))" >"result-$mode.txt"
done

# snapfit: a fresh home, no keys; the player presses the keys.
export HOME="$1/home" XDG_DATA_HOME=
mkdir -p "$HOME"
start=$(now)
"$3/snapfit" --pace 8 --record rec.txt >snapfit-out.txt 2>snapfit-err.txt &
pid=$!
win=
until [ -n "$win" ] || [ $(( $(now) - start )) -gt 10000 ]; do win=$(xdotool search --class snapfit 2>/dev/null | head -n 1); done
echo "$win" >window-title.txt
xprop -id "$win" WM_CLASS >class.txt 2>&1
# The title's pictures stand on the blue of CGA colour 1; the start-up caption is grey on black.
first=
until [ -n "$first" ] || [ $(( $(now) - start )) -gt 10000 ]; do
  import -window root -crop 1000x760+140+132 png:- 2>/dev/null | convert - -scale 5% txt:- 2>/dev/null |
    grep -q '#0000AA' &&
    first=$(( $(now) - start ))
done
echo "${first:-none}" >first-picture.txt
# After the menu (black), the first blue is the game's entry screen. "P" typed during the animations waits for the menu, which reads it as soon as it is up; the
# recording says when (it is written as each key is admitted).
xdotool mousemove 640 512
xdotool key p
read_at=
until [ -n "$read_at" ] || [ $(( $(now) - start )) -gt 90000 ]; do
  grep -q ' p$' rec.txt 2>/dev/null && read_at=$(now) || sleep 0.02
done
entry=
until [ -n "$entry" ] || [ $(( $(now) - start )) -gt 95000 ]; do
  [ "$(at 200+512)" = 0000AA ] && entry=$(( $(now) - read_at ))
done
echo "${entry:-none}" >entry-after-p.txt
xdotool search --class snapfit >window-game.txt
xdotool key Escape
wait "$pid"
echo $? >snapfit-status.txt
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "$game" "$bin_dir"

fail=0
check_run() {  # mode low high
  read -r status wall_ms <"$dir/result-$1.txt"
  echo "game ($1 start): exit status $status, wall time $wall_ms ms"
  sed 's/^/game stderr: /' "$dir/err-$1.txt"
  if [ "$status" -ne 0 ]; then echo "FAIL: exit status $status, expected 0"; fail=1; fi
  if [ "$wall_ms" -lt "$2" ] || [ "$wall_ms" -gt "$3" ]; then
    echo "FAIL: wall time $wall_ms ms is outside $2-$3 ms"
    fail=1
  fi
}
check_run fast 2000 "$(scaled 6000)"
check_run real 7000 "$(scaled 12000)"
if [ ! -s "$dir/shot.png" ]; then
  echo "FAIL: no screenshot: $(cat "$dir/import.txt")"
  fail=1
else
  # The window is centred on the screen; its picture is the blue game screen (CGA colour 1).
  for point in 640,512 400,300 880,720; do
    colour=$(convert "$dir/shot.png" -format "%[hex:p{$point}]" info:)
    if [ "${colour:0:6}" != "0000AA" ]; then
      echo "FAIL: pixel at $point is #$colour 1.5 s after the start, expected the blue game screen #0000AA"
      fail=1
    fi
  done
fi

sed 's/^/snapfit stderr: /' "$dir/snapfit-err.txt"
echo "snapfit: window $(cat "$dir/window-title.txt"), $(cat "$dir/class.txt")"
echo "snapfit: first picture after $(cat "$dir/first-picture.txt") ms, entry $(cat "$dir/entry-after-p.txt") ms after P"
grep -q '"snapfit", "snapfit"' "$dir/class.txt" || { echo "FAIL: WM_CLASS is not snapfit"; fail=1; }
first=$(cat "$dir/first-picture.txt")
if [ "$first" = none ] || [ "$first" -gt "$(scaled 2000)" ]; then echo "FAIL: the title's first picture came after $first ms"; fail=1; fi
entry=$(cat "$dir/entry-after-p.txt")
if [ "$entry" = none ] || [ "$entry" -gt "$(scaled 1000)" ]; then echo "FAIL: the game's entry came $entry ms after P"; fail=1; fi
if [ "$(cat "$dir/window-game.txt")" != "$(cat "$dir/window-title.txt")" ]; then
  echo "FAIL: the game is in window(s) $(tr '\n' ' ' <"$dir/window-game.txt"), the title was in $(cat "$dir/window-title.txt")"
  fail=1
fi
if [ "$(cat "$dir/snapfit-status.txt")" != 0 ]; then echo "FAIL: Esc ended snapfit with $(cat "$dir/snapfit-status.txt")"; fail=1; fi
exit $fail
