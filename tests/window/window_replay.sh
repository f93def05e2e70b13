#!/usr/bin/env bash
# A session recorded in the window replays exactly in the headless host.
#  1. Keys from a script: the window's recording, replayed headless, gives the same final
#     screen as the script itself run headless, and the same recording.
#  2. Real key presses (sent to the window through the X server, one held long enough to
#     repeat): the recording, replayed headless and recorded again, comes out the same, and
#     the replay ends at its Esc with status 0.
# Usage: window_replay.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" xdotool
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
"$2" --keys script.txt --record window_script.txt 2>err1.txt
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
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$dir/inside.sh" "$dir" "$game"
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
exit $fail
