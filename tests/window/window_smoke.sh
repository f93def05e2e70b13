#!/usr/bin/env bash
# The game in a real window under Xvfb with SDL's dummy audio driver: Esc pressed by a key
# script after 8 s of virtual time must end it with status 0 after 6 to 12 s of wall time,
# and a screenshot of the window taken after the calibration must show the blue game screen.
# Usage: window_smoke.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" import convert
echo "8000 Esc" >"$dir/keys.txt"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
start=$(date +%s%N)
SDL_AUDIODRIVER=dummy "$2" --keys keys.txt >out.txt 2>err.txt &
pid=$!
sleep 7
import -window root shot.png 2>import.txt || echo "import failed" >>import.txt
wait "$pid"
status=$?
end=$(date +%s%N)
echo "$status $(( (end - start) / 1000000 ))" >result.txt
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$dir/inside.sh" "$dir" "$game"

read -r status wall_ms <"$dir/result.txt"
echo "exit status $status, wall time $wall_ms ms"
sed 's/^/game stderr: /' "$dir/err.txt"
fail=0
if [ "$status" -ne 0 ]; then echo "FAIL: exit status $status, expected 0"; fail=1; fi
if [ "$wall_ms" -lt 6000 ] || [ "$wall_ms" -gt 12000 ]; then
  echo "FAIL: wall time $wall_ms ms is outside 6000-12000 ms: the window does not keep real time"
  fail=1
fi
if [ ! -s "$dir/shot.png" ]; then
  echo "FAIL: no screenshot: $(cat "$dir/import.txt")"
  exit 1
fi
# The window is centred on the screen; its picture is the blue game screen (CGA colour 1).
for point in 640,512 400,300 880,720; do
  colour=$(convert "$dir/shot.png" -format "%[hex:p{$point}]" info:)
  echo "pixel at $point: #$colour"
  if [ "${colour:0:6}" != "0000AA" ]; then
    echo "FAIL: pixel at $point is #$colour, expected the blue game screen #0000AA"
    fail=1
  fi
done
exit $fail
