#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The window when something is missing or out of place:
#  1. no display at all: refused with "no display" and a non-zero status, not played unseen on
#     SDL's offscreen driver; the dummy driver still plays when SDL_VIDEODRIVER asks for it;
#  2. --scale 8 on a 1280x1024 screen: the window fits the screen;
#  3. a relative HOME: F12 puts the screenshot in the player's folder, not one folder deeper;
#  4. a read-only folder: a caption says that no scores are saved;
#  5. a player's folder that cannot be made: a message box says so before snapfit ends with 1.
# Usage: window_missing.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" import convert xdotool
echo "8000 Esc" >"$dir/keys.txt"
export SDL_AUDIODRIVER=dummy
fail=0
say_fail() { echo "FAIL: $*"; fail=1; }

# 1. Without a display (a time limit, as an unseen window would play until killed).
(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -s KILL 30 "$game" --keys keys.txt \
  >/dev/null 2>no-display.txt) && status=0 || status=$?
echo "no display: exit status $status: $(tr '\n' ' ' <"$dir/no-display.txt")"
[ "$status" -ne 0 ] && [ "$status" -ne 137 ] || say_fail "no display: exit status $status"
grep -q "no display" "$dir/no-display.txt" || say_fail "no display: not said"
(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy timeout -s KILL 30 "$game" --keys keys.txt \
  >/dev/null 2>dummy.txt) && status=0 || status=$?
[ "$status" -eq 0 ] || say_fail "the dummy driver asked for: exit status $status: $(cat "$dir/dummy.txt")"

# The read-only folder belongs to another user when the test runs as root, who may write anywhere.
mkdir -p "$dir/ro" "$dir/relhome" && cp "$dir/VAR_OZOR.DB" "$dir/ro/" && chmod 555 "$dir/ro"
chmod 755 "$dir"
as_player=()
if [ "$(id -u)" -eq 0 ]; then as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
printf 'x' >"$dir/a-file"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
game=$2 bin_dir=$3
shift 3
now() { echo $(( $(date +%s%N) / 1000000 )); }
window_of() {  # pid: its window, within 10 s
  local start=$(now) win=
  until [ -n "$win" ] || [ $(( $(now) - start )) -gt 10000 ]; do
    win=$(xdotool search --pid "$1" 2>/dev/null | head -n 1); [ -n "$win" ] || sleep 0.1
  done
  echo "$win"
}

"$game" --scale 8 --keys keys.txt >/dev/null 2>scale-err.txt &
pid=$!
win=$(window_of $pid)
sleep 0.5
xdotool getwindowgeometry "$win" >scale-geometry.txt 2>&1
wait $pid

# A relative HOME, in the folder snapfit was started in.
HOME=relhome XDG_DATA_HOME= "$bin_dir/snapfit" --skip-title >/dev/null 2>relhome-err.txt &
pid=$!
win=$(window_of $pid)
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key F12
start=$(now)
until [ -n "$(find relhome -name 'snapfit-*.png')" ] || [ $(( $(now) - start )) -gt 5000 ]; do sleep 0.1; done
xdotool key Escape
wait $pid

(cd ro && HOME="$PWD" "$@" "$game" --keys ../keys.txt >/dev/null 2>../ro-err.txt) &
pid=$!
# The caption stands for five seconds from the start: white on a black band at the bottom of the
# picture (line 186 of 200, the window at four times the PC's size in the middle of the screen).
start=$(now)
white=0
until [ "$white" = 1 ] || [ $(( $(now) - start )) -gt 4500 ]; do
  sleep 0.3
  import -window root ro-shot.png 2>/dev/null
  white=$(convert ro-shot.png -crop 1067x40+106+852 +repage -format '%[fx:maxima.r*maxima.g*maxima.b]' info: 2>/dev/null || echo 0)
done
echo "$white" >ro-white.txt
wait $pid

HOME="$PWD/a-file" XDG_DATA_HOME= "$bin_dir/snapfit" >/dev/null 2>box-err.txt &
pid=$!
win=
start=$(now)
until [ -n "$win" ] || [ $(( $(now) - start )) -gt 10000 ]; do
  # The box's name is UTF-8, which xdotool's search does not match.
  win=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Snapfit": .*/\1/p' | head -n 1)
  [ -n "$win" ] || sleep 0.1
done
echo "$win" >box-window.txt
if [ -n "$win" ]; then
  sleep 0.5
  import -window root box-shot.png 2>/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --window "$win" Return
fi
( sleep 5; kill $pid 2>/dev/null ) &
wait $pid
echo $? >box-status.txt
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -ac" bash "$dir/inside.sh" "$dir" "$game" "$bin_dir" "${as_player[@]}"
chmod 755 "$dir/ro"  # so that the clean-up can empty it

# 2. The whole window on the screen.
echo "--scale 8: $(tr '\n' ' ' <"$dir/scale-geometry.txt")"
read -r x y < <(sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p' "$dir/scale-geometry.txt")
read -r w h < <(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' "$dir/scale-geometry.txt")
if [ -z "${w:-}" ] || [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1280 ] || [ $((y + h)) -gt 1024 ]; then
  say_fail "--scale 8: the window is not inside the 1280x1024 screen"
fi

# 3. The player's folder is relhome's, as the launcher made it.
shots=$(cd "$dir" && find relhome -name 'snapfit-*.png')
echo "relative HOME: screenshots: $shots"
sed 's/^/snapfit stderr: /' "$dir/relhome-err.txt"
[ "$(dirname "$shots")" = relhome/.local/share/snapfit/screenshots ] || say_fail "relative HOME: screenshot in '$shots'"

# 4. The caption came.
sed 's/^/read-only stderr: /' "$dir/ro-err.txt"
white=$(cat "$dir/ro-white.txt")
echo "read-only folder: caption band brightest $white"
[ "$white" = 1 ] || say_fail "read-only folder: no caption in the picture (see $dir/ro-shot.png)"

# 5. The box came, and snapfit ended with 1 once it was closed.
echo "folder that cannot be made: box window '$(cat "$dir/box-window.txt")', exit $(cat "$dir/box-status.txt")"
sed 's/^/snapfit stderr: /' "$dir/box-err.txt"
[ -n "$(cat "$dir/box-window.txt")" ] || say_fail "no message box"
[ "$(cat "$dir/box-status.txt")" = 1 ] || say_fail "snapfit ended with $(cat "$dir/box-status.txt"), expected 1"
exit $fail
