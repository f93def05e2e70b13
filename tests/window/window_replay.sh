#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# A session recorded in the window replays exactly in the headless host.
#  1. Keys from a script, at eight times real pace: the window's recording, replayed headless,
#     gives the same final screen as the script itself run headless, and the same recording.
#  2. Real key presses at real pace (sent to the window through the X server, one held long
#     enough to repeat): the recording, replayed headless and recorded again, comes out the
#     same, and the replay ends at its Esc (recorded as a quit line) with status 0.
#  3. A whole snapfit session with real key presses, at eight times real pace: "p" during the
#     title's animations, then a name at the game's entry, then Esc. Its recording, replayed
#     headless through snapfit, admits the same keys at the same session times, ends at its quit,
#     and ends on the screen the window showed.
# Usage: window_replay.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" xdotool import compare convert
cat >"$dir/script.txt" <<'KEYS'
ticks 424242
5600 a n n
5650 Backspace Enter
5900 Up Up Left Space
6300 Esc
KEYS

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
export SDL_AUDIODRIVER=dummy
"$2" --pace 8 --keys script.txt --record window_script.txt 2>err1.txt
echo $? >status1.txt
"$2" --ticks 777 --record window_real.txt 2>err2.txt &
pid=$!
sleep 6
xdotool mousemove 640 512
xdotool type --delay 120 abc
xdotool keydown Right; sleep 0.8; xdotool keyup Right
xdotool key shift+d Return
sleep 0.3
xdotool key Escape
wait "$pid"
echo $? >status2.txt

export HOME="$1/home" XDG_DATA_HOME=
mkdir -p "$HOME"
"$3/snapfit" --pace 8 --record session.txt 2>err3.txt &
pid=$!
sleep 1
xdotool mousemove 640 512
xdotool key p
# The menu reads the "p" at about 37 s of the session; the entry follows 5 s (0.6 real s) later.
until grep -q ' p$' session.txt 2>/dev/null; do sleep 0.1; done
sleep 1
xdotool type --delay 150 ann
xdotool key Return
sleep 0.5
import -window root session.png
xdotool key Escape
wait "$pid"
echo $? >status3.txt
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "$game" "$bin_dir"
cd "$dir"
fail=0
check() { if ! "$@"; then fail=1; fi; }
expect_status() {
  if [ "$(cat "$1")" != 0 ]; then echo "FAIL: $2 ended with status $(cat "$1")"; sed 's/^/  /' "$3"; fail=1; fi
}
expect_status status1.txt "the scripted window session" err1.txt
expect_status status2.txt "the window session with real keys" err2.txt

# 1. Script keys.
last_ms=$(awk '/^[0-9]/ {t=$1} END {print t}' window_script.txt)
"$game" --headless --keys script.txt --snap "$last_ms:from_script.png" --record headless_script.txt
"$game" --headless --keys window_script.txt --snap "$last_ms:from_window.png"
if ! cmp -s headless_script.txt window_script.txt; then
  echo "FAIL: the window admitted the script's keys at other times than the headless host:"
  diff headless_script.txt window_script.txt || true
  fail=1
fi
if ! cmp -s from_script.png from_window.png; then
  echo "FAIL: the replayed window session ends on another screen than the script"
  fail=1
fi

# 2. Real keys.
echo "recorded from real keys:"
sed 's/^/  /' window_real.txt
keys=$(grep -c '^[0-9]' window_real.txt || true)
if [ "$keys" -lt 10 ]; then
  echo "FAIL: only $keys keys were recorded (expected abc, a repeating Right, D, Enter and Esc)"
  fail=1
fi
set +e
"$game" --headless --keys window_real.txt --record replayed_real.txt --until 60000
replay_status=$?
set -e
if [ "$replay_status" -ne 0 ]; then echo "FAIL: the replay ended with status $replay_status, not at its Esc"; fail=1; fi
if ! cmp -s window_real.txt replayed_real.txt; then
  echo "FAIL: the replay admitted keys at other times than the window session:"
  diff window_real.txt replayed_real.txt || true
  fail=1
fi

# 3. A whole session.
expect_status status3.txt "the snapfit session with real keys" err3.txt
echo "snapfit session recorded from real keys:"
sed 's/^/  /' session.txt
# Esc in the window is the host's: the recording says "quit" there.
esc_ms=$(awk '$2 == "quit" {print $1}' session.txt)
if [ -z "$esc_ms" ]; then echo "FAIL: the window recorded no quit for its Esc"; fail=1; esc_ms=1; fi
set +e
HOME="$dir/home" XDG_DATA_HOME= "$bin_dir/snapfit" --headless --keys session.txt --record replayed_session.txt \
  --snap "$((esc_ms - 1)):session_end.png" --until 200000 2>err4.txt
replay_status=$?
set -e
if [ "$replay_status" -ne 0 ]; then echo "FAIL: the session's replay ended with $replay_status"; sed 's/^/  /' err4.txt; fail=1; fi
if ! cmp -s session.txt replayed_session.txt; then
  echo "FAIL: the session's replay admitted keys at other times than the window:"
  diff session.txt replayed_session.txt || true
  fail=1
fi
# The window's picture against the replay's last screen: the same picture up to the smoothing.
rmse=$(window_rmse session.png session_end.png)
echo "the window's last screen against the replay's: RMSE $rmse"
if ! below "$rmse" "$same_picture_rmse"; then
  echo "FAIL: the replay ends on another screen than the window showed (RMSE $rmse)"
  fail=1
fi
exit $fail
