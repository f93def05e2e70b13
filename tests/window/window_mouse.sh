#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The mouse on the on-screen keyboard, in the real window under Xvfb: a click on the picture at
# the name entry opens the keyboard, clicks on its keys type "a", "b" and Enter, F12 takes a
# screenshot while it is open, and its Esc key ends the game as the real Esc does. The recording
# holds exactly those keys and the quit; replayed headless, it ends on the very screen of the
# screenshot, in which the keyboard is not.
# Usage: window_mouse.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" xdotool import compare
cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
export SDL_AUDIODRIVER=dummy HOME="$1/home" XDG_DATA_HOME=
mkdir -p "$HOME"
"$2" --record mouse.txt 2>err.txt &
pid=$!
# The window is 1067x800 at the middle of the 1280x1024 screen: a point (x, y) of the 320x200
# picture is at these screen coordinates.
at() { echo $((106 + $1 * 1067 / 320)) $((112 + $2 * 800 / 200)); }
# The entry comes after the start-up calibration (about five seconds).
sleep "$3"
xdotool mousemove $(at 160 40) click 1
sleep 0.5
import -window root open.png
xdotool mousemove $(at 20 148) click 1   # a
sleep 0.3
xdotool mousemove $(at 51 148) click 1   # b
sleep 0.3
xdotool mousemove $(at 280 178) click 1  # enter
sleep 0.5
xdotool key F12
sleep 0.5
xdotool mousemove $(at 20 192) click 1   # esc
wait "$pid"
echo $? >status.txt
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "$game" "$(scaled 7)"
cd "$dir"
fail=0
if [ "$(cat status.txt)" != 0 ]; then echo "FAIL: the game ended with $(cat status.txt)"; sed 's/^/  /' err.txt; fail=1; fi
echo "recorded:"
sed 's/^/  /' mouse.txt
keys=$(awk '/^[0-9]/ && $2 != "joy" {printf "%s ", $2}' mouse.txt)
if [ "$keys" != "a b Enter quit " ]; then echo "FAIL: the clicks gave '$keys', not 'a b Enter quit '"; fail=1; fi
shot=$(ls home/.local/share/snapfit/screenshots/*.png 2>/dev/null | head -1)
if [ -z "$shot" ]; then echo "FAIL: F12 saved no screenshot"; exit 1; fi
esc_ms=$(awk '$2 == "quit" {print $1}' mouse.txt)
"$game" --headless --keys mouse.txt --snap "$((esc_ms - 1)):end.png" >/dev/null
diff_pixels=$( (compare -metric AE "$shot" end.png null: 2>&1 || true) | sed 's/ .*//')
echo "the screenshot against the replay's last screen: $diff_pixels pixels differ"
if [ "$diff_pixels" != 0 ]; then echo "FAIL: the screenshot is not the PC's screen alone"; fail=1; fi
# The window itself showed the keyboard: its lower part is not the PC's picture.
rmse=$(window_rmse open.png end.png)
echo "the window with the keyboard open against the PC's screen: RMSE $rmse"
if [ -z "$rmse" ] || below "$rmse" "$same_picture_rmse"; then echo "FAIL: the window showed no keyboard"; fail=1; fi
exit $fail
