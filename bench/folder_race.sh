#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Benchmark: two launchers started together on the same player's folder, many times, once on a
# folder that does not exist yet and once on an outdated one (an old VAR_OZOR.DB and the player's
# scores). Counts the runs that failed (status other than 0, or 3 from --until), the pairs where
# both failed, and the folders left without the current data file or without the player's scores.
# Usage: bench/folder_race.sh [COMMAND...]   (default: build/bin/snapfit --headless --until 100)
#   PAIRS=200 trial pairs of each kind; BUILD=build is the build tree holding the shipped files.
#   build/bin/bench_folder_prepare as COMMAND measures the folder set-up alone.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${PAIRS:-200}
build=${BUILD:-build}
if [ $# -eq 0 ]; then set -- "$build/bin/snapfit" --headless --until 100; fi
shipped=$(realpath "$build/bin/VAR_OZOR.DB")
fresh=$(realpath "$build/shipped/QOB_ZANH.DB")
command=("$(realpath "$1")" "${@:2}")

dir=$(mktemp -d "${TMPDIR:-/tmp}/snapfit-race-XXXXXX")
trap 'rm -rf "$dir"' EXIT
# The player's scores: the fresh table with one byte changed, so that a fresh copy shows.
cp "$fresh" "$dir/players"
printf '\x5a' | dd of="$dir/players" bs=1 seek=100 conv=notrunc status=none
printf 'an old data file' >"$dir/old"

echo "command: ${command[*]}"
for kind in fresh outdated; do
  failed=0 both=0 no_data=0 no_scores=0
  : >"$dir/errors"
  for ((i = 0; i < pairs; i++)); do
    xdg=$dir/xdg
    rm -rf "$xdg"
    mkdir -p "$xdg"
    if [ "$kind" = outdated ]; then
      mkdir -p "$xdg/snapfit"
      cp "$dir/old" "$xdg/snapfit/VAR_OZOR.DB"
      cp "$dir/players" "$xdg/snapfit/QOB_ZANH.DB"
    fi
    XDG_DATA_HOME=$xdg "${command[@]}" </dev/null >/dev/null 2>"$dir/err1" & a=$!
    XDG_DATA_HOME=$xdg "${command[@]}" </dev/null >/dev/null 2>"$dir/err2" & b=$!
    sa=0 sb=0
    wait "$a" || sa=$?
    wait "$b" || sb=$?
    fa=0 fb=0
    if [ "$sa" -ne 0 ] && [ "$sa" -ne 3 ]; then fa=1; grep '^snapfit:' "$dir/err1" >>"$dir/errors" || true; fi
    if [ "$sb" -ne 0 ] && [ "$sb" -ne 3 ]; then fb=1; grep '^snapfit:' "$dir/err2" >>"$dir/errors" || true; fi
    failed=$((failed + fa + fb))
    [ $((fa + fb)) -eq 2 ] && both=$((both + 1))
    cmp -s "$shipped" "$xdg/snapfit/VAR_OZOR.DB" || no_data=$((no_data + 1))
    if [ "$kind" = outdated ]; then want=$dir/players; else want=$fresh; fi
    cmp -s "$want" "$xdg/snapfit/QOB_ZANH.DB" || no_scores=$((no_scores + 1))
  done
  runs=$((2 * pairs))
  pct=$(awk -v f="$failed" -v r="$runs" 'BEGIN {printf "%.1f", 100 * f / r}')
  echo "$kind folder: $failed of $runs runs failed ($pct%), both failed in $both of $pairs pairs," \
    "$no_data folders left without the current VAR_OZOR.DB, $no_scores without the expected QOB_ZANH.DB"
  # The messages, with the scratch folder's name taken out so that alike ones count together.
  sed "s|$dir|DIR|g" "$dir/errors" | sort | uniq -c | sort -rn | sed 's/^/  /'
done
