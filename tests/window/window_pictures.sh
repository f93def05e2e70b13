#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The window's two picture paths under Xvfb, and its screenshot key:
#  1. the host's own software scaling and SDL's GPU renderer (here OpenGL drawn by Mesa in
#     software) show the same picture, equal but for small differences at the smooth edges;
#  2. the path chosen by default on Xvfb is the software one, and no OpenGL library is loaded;
#  3. F12 writes a 320x200 PNG into the player's screenshots folder, equal to the headless
#     snapshot of the same screen, and says where on stderr;
#  4. the same from snapfit replaying a key script, which plays in a scratch folder: the
#     screenshot still goes to the player's own folder.
# The software path plays at real pace, the others at three times real pace.
# Usage: window_pictures.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" import convert compare xdotool
# The start-up calibration takes no real time, so the game soon shows its entry screen, which
# stands still from about 5 s to the Esc at 14 s of virtual time.
echo "14000 Esc" >"$dir/keys.txt"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
now() { echo $(( $(date +%s%N) / 1000000 )); }
entry_shown() {  # the blue of the entry screen at the middle of the screen, or 5 s gone by
  local start
  start=$(now)
  until [ "$(import -window root -crop 1x1+640+512 png:- 2>/dev/null | convert - -format '%[hex:p{0,0}]' info: 2>/dev/null |
    cut -c1-6)" = 0000AA ] || [ $(( $(now) - start )) -gt 5000 ]; do sleep 0.05; done
  sleep 0.2
}
for path in software gpu default; do
  renderer=$path
  [ "$path" = default ] && renderer=
  pace=3
  [ "$path" = software ] && pace=1
  XDG_DATA_HOME="$1/xdg" SNAPFIT_RENDERER=$renderer SDL_AUDIODRIVER=dummy SNAPFIT_PACE_REPORT=1 \
    "$2" --pace "$pace" --keys keys.txt >"out_$path.txt" 2>"err_$path.txt" &
  pid=$!
  entry_shown
  import -window root "shot_$path.png" 2>/dev/null
  cp "/proc/$pid/maps" "maps_$path.txt"
  if [ "$path" = software ]; then
    xdotool mousemove 640 512
    sleep 0.2
    xdotool key F12
  fi
  wait "$pid"
  echo $? >"status_$path.txt"
done
XDG_DATA_HOME="$1/xdg-session" SDL_AUDIODRIVER=dummy "$3/snapfit" --pace 3 --skip-title --keys keys.txt \
  >out_session.txt 2>err_session.txt &
pid=$!
entry_shown
xdotool mousemove 640 512
sleep 0.2
xdotool key F12
wait "$pid"
echo $? >status_session.txt
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "$game" "$bin_dir"
cd "$dir"
fail=0
for path in software gpu default; do
  sed "s/^/[$path] game stderr: /" "err_$path.txt"
  [ "$(cat "status_$path.txt")" = 0 ] || { echo "FAIL: the $path run ended with status $(cat "status_$path.txt")"; fail=1; }
done

# 1. The same picture on both paths.
if grep -q 'gpu (' err_gpu.txt; then
  differing=$(compare -metric AE -fuzz 3% shot_software.png shot_gpu.png null: 2>&1 || true)
  total=$(( 1280 * 1024 ))
  echo "pixels differing by more than 3% between the paths: $differing of $total"
  awk -v d="$differing" -v t="$total" 'BEGIN {exit !(d + 0 <= t / 200)}' ||
    { echo "FAIL: the software and GPU paths show different pictures"; fail=1; }
  colour=$(convert shot_software.png -format "%[hex:p{640,512}]" info:)
  [ "${colour:0:6}" = 0000AA ] || { echo "FAIL: the software path shows #$colour, not the blue screen"; fail=1; }
else
  echo "no GPU renderer under this Xvfb: the comparison is left out"
fi

# 2. The default on Xvfb: the software path, without OpenGL.
grep -q 'pictures shown, software' err_default.txt || { echo "FAIL: the default path is not the software one"; fail=1; }
if grep -qE 'libGLX_mesa|libGL\.so|_dri\.so|libLLVM|libgallium' maps_default.txt; then
  echo "FAIL: the default path loaded OpenGL:"; grep -E 'libGL|dri|LLVM|gallium' maps_default.txt | awk '{print $6}' | sort -u
  fail=1
fi

# 3. F12.
shots=(xdg/snapfit/screenshots/snapfit-*.png)
if [ ! -e "${shots[0]}" ]; then
  echo "FAIL: F12 wrote no screenshot"; fail=1
else
  size=$(convert "${shots[0]}" -format '%wx%h' info:)
  [ "$size" = 320x200 ] || { echo "FAIL: the screenshot is $size, not 320x200"; fail=1; }
  grep -q "screenshot saved to $dir/xdg/snapfit/screenshots/snapfit-" err_software.txt ||
    { echo "FAIL: stderr does not say where the screenshot went"; fail=1; }
  "$game" --headless --keys keys.txt --snap 9000:snap.png
  differing=$(compare -metric AE "${shots[0]}" snap.png null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "FAIL: the screenshot differs from the headless snapshot in $differing pixels"; fail=1; }
fi
# 4. F12 from snapfit's replay, whose session time is the game's with --skip-title.
sed "s/^/[session] snapfit stderr: /" err_session.txt
[ "$(cat status_session.txt)" = 0 ] || { echo "FAIL: the snapfit run ended with status $(cat status_session.txt)"; fail=1; }
session_shots=(xdg-session/snapfit/screenshots/snapfit-*.png)
if [ ! -e "${session_shots[0]}" ]; then
  echo "FAIL: F12 in snapfit's replay wrote no screenshot into the player's folder"; fail=1
else
  grep -q "snapfit: screenshot saved to $dir/xdg-session/snapfit/screenshots/snapfit-" err_session.txt ||
    { echo "FAIL: snapfit's stderr does not say where the screenshot went"; fail=1; }
  differing=$(compare -metric AE "${session_shots[0]}" snap.png null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "FAIL: snapfit's screenshot differs from the headless snapshot in $differing pixels"; fail=1; }
fi
exit $fail
