#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Benchmark: what a long key script costs the headless replay, against the same session with
# no script. A key script is read at every keyboard read; each read must cost the same however
# much of the script is left.
#   session: snapfit for three hours of virtual time, the title's menu waiting for P. The
#            scripted run types 38,000 keys that the menu passes over (one every 283 ms), is
#            recorded, and the recording is replayed: the replay must take at most twice the
#            time of the same session with no script (and, for a replay, give the same
#            recording and the same last screen).
#   million: the game alone for 100 s of virtual time (its entry, then the demonstration, which
#            read the keyboard 500 times a second), with a script of 1,000,000 keys that all lie
#            after the stop: the same run as with no script, plus reading the script.
# Each figure is the best of BENCH_RUNS runs (default 3).
# Usage: bench/long_replay.sh [BIN_DIR]   (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin}")
runs=${BENCH_RUNS:-3}
[ -x "$bin/snapfit" ] || { echo "long_replay: $bin/snapfit is missing; build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME=
mkdir -p "$HOME"
cd "$work"

best() {  # LABEL CMD...: runs CMD $runs times, prints the best wall time in seconds
  local label=$1 best_ns= start end status
  shift
  for _ in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    status=0
    "$@" >/dev/null 2>"$work/err" || status=$?
    end=$(date +%s%N)
    if [ "$status" -ne 3 ]; then
      echo "long_replay: $label ended with status $status: $(head -c 300 "$work/err")" >&2
      exit 1
    fi
    if [ -z "$best_ns" ] || [ $((end - start)) -lt "$best_ns" ]; then best_ns=$((end - start)); fi
  done
  awk -v ns="$best_ns" 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

three_hours=10800000
awk 'BEGIN { print "ticks 1000000"; for (i = 0; i < 38000; i++) printf "%d x\n", 40000 + i * 283 }' >typed.keys
"$bin/snapfit" --headless --keys typed.keys --record session.keys --until "$three_hours" \
  --snap $((three_hours - 1000)):typed.png 2>/dev/null || true
keys=$(grep -c ' x$' session.keys || true)
[ "$keys" = 38000 ] || { echo "long_replay: the recording holds $keys keys, not 38000" >&2; exit 1; }
none=$(best "the session with no script" "$bin/snapfit" --headless --until "$three_hours" --ticks 1000000)
replay=$(best "the replay" "$bin/snapfit" --headless --keys session.keys --until "$three_hours" \
  --record again.keys --snap $((three_hours - 1000)):again.png)
cmp -s session.keys again.keys || { echo "long_replay: the replay's recording differs" >&2; exit 1; }
cmp -s typed.png again.png || { echo "long_replay: the replay's last screen differs" >&2; exit 1; }
ratio=$(awk -v a="$replay" -v b="$none" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "3 h session, 38,000 recorded keys: replay $replay s, no script $none s (ratio $ratio; target <= 2)"

awk 'BEGIN { print "ticks 1000000"; for (i = 0; i < 1000000; i++) printf "%d x\n", 100001 + i }' >million.keys
cp "$bin/VAR_OZOR.DB" "$bin/QOB_ZANH.DB" .
million=$(best "the million-line script" "$bin/game" --headless --keys million.keys --until 100000)
short=$(best "the game with no script" "$bin/game" --headless --until 100000 --ticks 1000000)
echo "game for 100 s with a 1,000,000-line script: $million s (no script: $short s)"
# The ratio gets a floor of 50 ms under the no-script time: that run takes only milliseconds,
# most of them the start.
awk -v a="$replay" -v b="$none" 'BEGIN { exit !(a <= 2 * (b > 0.05 ? b : 0.05)) }' ||
  { echo "long_replay: the replay took more than twice the time of the session with no script" >&2; exit 1; }
