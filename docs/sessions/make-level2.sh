#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Remakes level2.keys, the whole-session script, from level2-game.keys (the game alone): the title
# gets its "P", the game's keys move on by the title's run time, and the start tick count moves
# back by the ticks the title took, so that the game starts on the same tick count as alone and
# deals the same puzzles. The result is replayed through snapfit and recorded, so its times are
# the times of admission; the script checks that the game's screens are those of the game alone.
# Usage: docs/sessions/make-level2.sh [BUILD_DIR [OUT_FILE]]   (default: build, and level2.keys here)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../../build}")/bin
out=$(realpath -m "${2:-$here/level2.keys}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin/VAR_OZOR.DB" "$work/"
cd "$work"

# The title's run time, to the sample, from the length of its sound; the title draws no random
# number, so its run does not depend on the tick count.
printf '100 P\n' >title.keys
"$bin/title" --headless --keys title.keys --wav title.wav
samples=$(( $(stat -c %s title.wav) / 2 - 22 ))
read -r shift_ms title_ticks < <(awk -v n="$samples" 'BEGIN {
  s = n / 48000; printf "%d %d\n", int(s * 1000), int(s * 1193182 / 65536) }')
ticks=$(awk '$1 == "ticks" {print $2}' "$here/level2-game.keys")

{
  echo "ticks $((ticks - title_ticks))"
  echo "100 P"
  awk -v a="$shift_ms" '/^[0-9]/ { $1 = $1 + a; print }' "$here/level2-game.keys"
  # The game's entry is back after the "n"; Esc ends the session there.
  echo "$(( $(awk '/^[0-9]/ {t = $1} END {print t}' "$here/level2-game.keys") + shift_ms + 8000 )) Esc"
} >shifted.keys
last=$(awk '/^[0-9]/ {t = $1} END {print t}' "$here/level2-game.keys")
HOME=$work XDG_DATA_HOME= "$bin/snapfit" --headless --keys shifted.keys --record recorded.keys --until \
  $((shift_ms + last + 20000)) 2>/dev/null || true
grep -q ' Esc$' recorded.keys || { echo "make-level2: the session did not reach its Esc" >&2; exit 1; }

# The game's last screens, alone and in the session, must be the same.
mkdir alone && cp VAR_OZOR.DB alone/
(cd alone && "$bin/game" --headless --keys "$here/level2-game.keys" --snap "$((last - 100)):end.png" \
  --snap 30000:mid.png --until $((last + 1000)) >/dev/null 2>&1 || true)
HOME=$work XDG_DATA_HOME= "$bin/snapfit" --headless --keys recorded.keys --until $((shift_ms + last + 1000)) \
  --snap "$((shift_ms + last - 100)):end.png" --snap "$((shift_ms + 30000)):mid.png" 2>/dev/null || true
for f in mid.png end.png; do
  cmp -s "alone/$f" "$f" || { echo "make-level2: the session's game differs from the game alone ($f)" >&2; exit 1; }
done

{
  cat <<'NOTE'
# A whole session: the title, then a level-2 game for one player, "Pat", then the game's entry
# again, where Esc ends the session. Times count from the session's start. Made by docs/sessions/make-level2.sh from
# level2-game.keys (the same game recorded from the game program alone): the title's "P" is read at
# its menu, the game's keys follow by the title's run time, and the start tick count is set back by
# the title's ticks, so that the game deals the same puzzles as alone. Run the script again after a
# change that moves the title's length, and it checks that the game plays the same.
# Replay it in the window:  build/bin/snapfit --keys docs/sessions/level2.keys
# or without one:           build/bin/snapfit --headless --keys docs/sessions/level2.keys
NOTE
  grep -v '^#' recorded.keys
} >"$out"
echo "wrote $out"
