#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The game in a window under Xvfb with no sound device: ALSA is asked for a device that does not
# exist. The game must play on and end normally, say so in one line of its own, and pass none of
# the sound library's own complaints on to the terminal.
# Usage: window_no_sound.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2"
echo "6000 Esc" >"$dir/keys.txt"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
SDL_AUDIODRIVER=alsa AUDIODEV=snapfit-no-such-device "$2" --keys keys.txt >out.txt 2>err.txt
echo "$?" >result.txt
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "$game"

read -r status <"$dir/result.txt"
echo "exit status $status"
sed 's/^/game stderr: /' "$dir/err.txt"
fail=0
if [ "$status" -ne 0 ]; then echo "FAIL: exit status $status, expected 0"; fail=1; fi
if [ "$(grep -c 'no sound.*playing on silently' "$dir/err.txt")" -ne 1 ]; then
  echo "FAIL: expected one line saying that the game plays on silently"
  fail=1
fi
if grep -q '^ALSA lib' "$dir/err.txt"; then
  echo "FAIL: the sound library's own messages reach the terminal"
  fail=1
fi
exit $fail
