#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Soak and kill: many demonstration matches under AddressSanitizer, random key scripts replayed
# from their recordings, SIGKILL at every system call of a score save and of a clear, two
# games saving at once, and signals at random moments of snapfit and of a game saving in the
# player's folder. Takes minutes; CI does not run it.
#
# Usage: bench/soak.sh [MATCHES [SCRIPTS [PAIRS [SIGNALS]]]]   (default 1000 200 50 600)
# Needs the default and asan builds (cmake --preset default / asan, then --build) and strace.
# JOBS (default 8) runs that many programs at a time; PARTS (default "1 2 3 4 5") picks the parts.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
matches=${1:-1000}
scripts=${2:-200}
pairs=${3:-50}
signals=${4:-600}
jobs=${JOBS:-8}
parts=" ${PARTS:-1 2 3 4 5} "
wants() { [[ "$parts" == *" $1 "* ]]; }
asan="$root/build-asan/bin"
release="$root/build/bin"
session="$root/docs/sessions/level2-game.keys"
needed=("$release/game" "$release/snapfit" "$release/VAR_OZOR.DB" "$release/QOB_ZANH.DB")
if wants 1 || wants 2; then needed+=("$asan/game" "$asan/title"); fi
for f in "${needed[@]}"; do
  [ -e "$f" ] || { echo "soak: $f is missing; build the default and asan presets first" >&2; exit 2; }
done
for tool in strace flock; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing (apt-get install strace util-linux)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failures=0

fresh() {  # a scratch folder holding both data files
  local d
  d=$(mktemp -d "$work/run.XXXXXX")
  cp "$release/VAR_OZOR.DB" "$release/QOB_ZANH.DB" "$d/"
  echo "$d"
}
export -f fresh
export work release asan

# The system calls of each save in a trace, as "NAME NTH" (the NTH call of that name in the run):
# from the locked open of the score file to the close of that handle after the rename.
save_calls() {
  awk '
    { sub(/^[0-9]+ +/, ""); n = $0; sub(/\(.*/, "", n); count[n]++ }
    /^openat\(.*"QOB_ZANH.DB", O_RDWR/ { inside = 1; fd = $NF }
    inside { print n, count[n] }
    inside && /^rename/ { renamed = 1 }
    inside && renamed && $0 ~ "^close\\(" fd "\\)" { inside = 0; renamed = 0 }' "$1"
}

if wants 1; then
# --- 1. demonstration matches under ASan, each from its own tick count -----------------------
demo() {  # N: one match; prints nothing when it ended well
  local d ticks start status
  d=$(fresh)
  ticks=$(( ($1 * 2654435761) % 4294967296 ))
  (cd "$d" && "$asan/game" --headless --ticks "$ticks" >out 2>err)
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$d/err" ] || ! cmp -s "$d/QOB_ZANH.DB" "$release/QOB_ZANH.DB"; then
    echo "demo $1 (ticks $ticks): status $status; $(head -c 300 "$d/err")"
  fi
  rm -rf "$d"
}
export -f demo
echo "== $matches demonstration matches under ASan ($jobs at a time)"
start=$(date +%s)
bad=$(seq 1 "$matches" | xargs -r -P "$jobs" -I{} bash -c 'demo {}')
echo "${bad:-  all ended with status 0, nothing on stderr, the score file untouched}"
[ -z "$bad" ] || failures=$((failures + 1))
echo "  $(($(date +%s) - start)) s"
fi

if wants 2; then
# --- 2. random key scripts, each replayed from its recording ---------------------------------
make_script() {  # SEED: a script of random keys and stick changes over about a minute
  awk -v seed="$1" 'BEGIN {
    srand(seed);
    split("Up Down Left Right Space Space Space Enter Enter F1 F2 1 2 3 C c y n", named, " ");
    letters = "abcdefghijklmnopqrstuvwxyzABDEFGJ";
    printf "ticks %d\n", int(rand() * 4294967295);
    t = 3000 + int(rand() * 3000);
    for (i = 0; i < 400; i++) {
      t += 20 + int(rand() * 300);
      r = rand();
      if (r < 0.001) { printf "%d Esc\n", t; continue }
      if (r < 0.06) {
        if (rand() < 0.2) printf "%d joy none\n", t;
        else printf "%d joy %d %d %d %d\n", t, int(rand() * 400), int(rand() * 400), rand() < 0.2, rand() < 0.2;
        continue
      }
      if (r < 0.3) printf "%d %s\n", t, substr(letters, 1 + int(rand() * length(letters)), 1);
      else printf "%d %s\n", t, named[1 + int(rand() * length(named))];
    }
  }'
}
export -f make_script
replay() {  # N PROGRAM: the script, then its recording; both runs must end alike
  local d until=90000 a b
  d=$(fresh)
  make_script "$1" >"$d/keys"
  for run in first second; do
    local keys=keys
    [ "$run" = second ] && keys=first.rec
    (cd "$d" && cp "$release/QOB_ZANH.DB" QOB_ZANH.DB &&
      "$asan/$2" --headless --keys "$keys" --record "$run.rec" --until "$until" \
        --snap "$((until - 1)):$run.png" --wav "$run.wav" >/dev/null 2>"$run.err"
      echo $? >"$run.status"; cp QOB_ZANH.DB "$run.scores")
  done
  for f in status rec wav scores; do
    if ! cmp -s "$d/first.$f" "$d/second.$f"; then
      echo "$2 script $1: the replay's $f differs ($(head -c 200 "$d/first.err"))"
      break
    fi
  done
  if [ -e "$d/first.png" ] && ! cmp -s "$d/first.png" "$d/second.png"; then echo "$2 script $1: the last screen differs"; fi
  a=$(cat "$d/first.status")
  case "$a" in 0|3) ;; *) echo "$2 script $1: status $a; $(head -c 300 "$d/first.err")" ;; esac
  echo "$2 $a" >>"$work/ends"
  rm -rf "$d"
}
export -f replay
echo "== $scripts random key scripts against both programs, each replayed from its recording"
start=$(date +%s)
: >"$work/ends"
bad=$( (for i in $(seq 1 "$scripts"); do echo "$i game"; echo "$i title"; done) |
  xargs -r -P "$jobs" -L 1 bash -c 'replay "$0" "$1"')
echo "${bad:-  every replay ended as its recording did: status, keys, sound, last screen, scores}"
[ -z "$bad" ] || failures=$((failures + 1))
for p in game title; do
  echo "  $p: $(grep -c "^$p 0" "$work/ends") ended by themselves (Esc, P or n), $(grep -c "^$p 3" "$work/ends") ran to the time limit"
done
echo "  $(($(date +%s) - start)) s"
fi

if wants 3; then
# --- 3. SIGKILL at every system call of a score save and of a clear --------------------------
# The session saves Pat's score; the clear variant then presses c on the score table. Each save
# runs from the locked open of the score file to the close of that handle; strace kills the game
# at each system call in there in turn, and the file must then be one of the tables it passes
# through, whole: the old, the saved, or (in the clear's run) the cleared.
clear_keys="$work/clear.keys"
awk '{ if ($0 ~ / Space$/) last = NR; lines[NR] = $0 } END {
  for (i = 1; i <= NR; i++) { if (i == last) sub(/Space$/, "c", lines[i]); print lines[i] } }' \
  "$session" >"$clear_keys"
end_state() {  # KEYS START OUT: the score file after a run that nothing disturbs, and its trace
  local d keys=$1 first=$2 out=$3
  d=$(fresh)
  cp "$first" "$d/QOB_ZANH.DB"
  (cd "$d" && strace -f -qq -o trace "$release/game" --headless --keys "$keys" >/dev/null 2>&1)
  cp "$d/QOB_ZANH.DB" "$out"
  cp "$d/trace" "$out.trace"
  rm -rf "$d"
}
kill_test() {  # NAME KEYS START STATE...: a kill at each system call of each save, the score
  # file at START before the run, leaves one of STATE
  local name=$1 keys=$2 first=$3 d call nth status calls=0 mixed=0 missed=0 s
  shift 3
  declare -A ends=()
  save_calls "$work/$name.trace" >"$work/$name.calls"
  while read -r call nth; do
    d=$(fresh)
    cp "$work/$first" "$d/QOB_ZANH.DB"
    # In a shell of its own, which says nothing of the kill.
    status=$(cd "$d" && { strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$nth" \
      "$release/game" --headless --keys "$keys" >/dev/null 2>&1; echo $?; } 2>/dev/null)
    calls=$((calls + 1))
    local which=""
    for s in "$@"; do cmp -s "$d/QOB_ZANH.DB" "$work/$s" && which=$s && break; done
    if [ "$status" -ne 137 ] && [ -n "$which" ] && [ "$status" -eq 0 ]; then
      # That call's count differs from the traced run's (a call made only under full tracing).
      echo "  $name: $call #$nth was not reached; the run ended normally"
      missed=$((missed + 1))
    elif [ "$status" -ne 137 ]; then
      echo "  $name: $call #$nth: not killed (status $status)"
      mixed=$((mixed + 1))
    elif [ -z "$which" ]; then
      echo "  $name: killed at $call #$nth: the score file is none of the tables it passes through"
      mixed=$((mixed + 1))
    else
      ends[$which]=$(( ${ends[$which]:-0} + 1 ))
    fi
    rm -rf "$d"
  done <"$work/$name.calls"
  local summary=""
  for s in "$@"; do summary="$summary, ${ends[$s]:-0} the $s table"; done
  echo "  $name: $calls system calls, $missed not reached; killed at each other: $mixed mixed or lost$summary"
  [ "$mixed" -eq 0 ] && [ "$calls" -gt 0 ]
}
echo "== SIGKILL at every system call of a save and of a clear"
start=$(date +%s)
# The clear's run starts from a table that holds Pat's score, so that its cleared table is not
# the fresh file's empty one.
cp "$release/QOB_ZANH.DB" "$work/old"
end_state "$session" "$work/old" "$work/saved"
cp "$work/saved.trace" "$work/save.trace"
end_state "$session" "$work/saved" "$work/saved_twice"
end_state "$clear_keys" "$work/saved" "$work/cleared"
cp "$work/cleared.trace" "$work/clear.trace"
kill_test save "$session" old old saved || failures=$((failures + 1))
kill_test clear "$clear_keys" saved saved saved_twice cleared || failures=$((failures + 1))
echo "  $(($(date +%s) - start)) s"
fi

if wants 4; then
# --- 4. two games saving at once -------------------------------------------------------------
echo "== $pairs pairs of games that save at the same moment in one folder"
kim_keys="$work/kim.keys"
sed -e 's/^5025 P$/5025 K/' -e 's/^5067 a$/5067 i/' -e 's/^5109 t$/5109 m/' "$session" >"$kim_keys"
start=$(date +%s)
lost=0
for i in $(seq 1 "$pairs"); do
  d=$(fresh)
  # A third program holds the file's lock while both games come to their save, so that both
  # are waiting at once when it lets go (without it the two saves seldom meet).
  flock "$d/QOB_ZANH.DB" sleep 1.5 &
  sleep 0.1
  (cd "$d" && "$release/game" --headless --keys "$session" >/dev/null 2>&1) &
  (cd "$d" && "$release/game" --headless --keys "$kim_keys" >/dev/null 2>&1) &
  wait
  table=$(strings -n 3 "$d/QOB_ZANH.DB" | tr '\n' ' ')
  case "$table" in
    *Pat*Kim*|*Kim*Pat*) ;;
    *) lost=$((lost + 1)) ;;
  esac
  rm -rf "$d"
done
echo "  $pairs pairs: $lost lost a score"
[ "$lost" -eq 0 ] || failures=$((failures + 1))
echo "  $(($(date +%s) - start)) s"
fi

if wants 5; then
# --- 5. signals at random moments ------------------------------------------------------------
# snapfit without --keys and snapfit replaying a session (on a scratch copy in TMPDIR), each sent
# SIGTERM, SIGINT or SIGKILL after a random delay over the length of its run (half of them in its
# first 3 ms, where the launcher sets up); and a game saving in the player's folder, which gets
# the signal at a random system call of its save. Then the next start: TMPDIR must be empty, the
# player's folder hold its three files and nothing else, and the table be one the run passes
# through, whole.
echo "== $signals signals at random moments of snapfit and of a game saving in the player's folder"
start=$(date +%s)
replay_keys="$root/docs/sessions/level2.keys"
home0=$(mktemp -d "$work/home.XXXXXX")
(export HOME="$home0" TMPDIR="$home0" XDG_DATA_HOME=; "$release/snapfit" --headless --until 10 >/dev/null 2>&1)
cp "$home0/.local/share/snapfit/QOB_ZANH.DB" "$work/table.fresh"
(cd "$home0/.local/share/snapfit" && strace -f -qq -o "$work/signal-save.trace" "$release/game" --headless \
  --keys "$session" >/dev/null 2>&1)
cp "$home0/.local/share/snapfit/QOB_ZANH.DB" "$work/table.saved"
save_calls "$work/signal-save.trace" >"$work/signal-save.calls"
export replay_keys session
export -f save_calls
signal_run() {  # N: one run, its signal and the next start; prints one line: kind signal verdict
  local home tmpd folder kinds=(plain replay save) sigs=(TERM INT KILL) kind sig delay pid left call nth
  home=$(mktemp -d "$work/home.XXXXXX")
  tmpd="$home/tmp"
  mkdir -p "$tmpd"
  folder="$home/.local/share/snapfit"
  export HOME="$home" TMPDIR="$tmpd" XDG_DATA_HOME=
  "$release/snapfit" --headless --until 10 >/dev/null 2>&1
  kind=${kinds[$((RANDOM % 3))]}
  sig=${sigs[$((RANDOM % 3))]}
  if [ $((RANDOM % 2)) -eq 0 ]; then delay=$((RANDOM % 3000)); else delay=$((RANDOM % 45000)); fi
  case "$kind" in
    plain) "$release/snapfit" --headless --until 60000 >/dev/null 2>&1 & pid=$! ;;
    replay) "$release/snapfit" --headless --keys "$replay_keys" >/dev/null 2>&1 & pid=$! ;;
    save)
      read -r call nth < <(shuf -n 1 "$work/signal-save.calls")
      (cd "$folder" && exec strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=$sig:when=$nth" \
        "$release/game" --headless --keys "$session" >/dev/null 2>&1) &
      pid=$! ;;
  esac
  if [ "$kind" != save ]; then
    sleep "$(awk -v us="$delay" 'BEGIN { printf "%.6f", us / 1000000 }')"
    kill -"$sig" "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  "$release/snapfit" --headless --until 10 >/dev/null 2>&1
  left=$( (ls -A "$tmpd"; ls -A "$folder" | grep -vxE 'VAR_OZOR\.DB|QOB_ZANH\.DB|\.snapfit\.lock') | tr '\n' ' ')
  if [ -n "$left" ]; then
    echo "$kind $sig left: $left"
  elif ! cmp -s "$folder/QOB_ZANH.DB" "$work/table.fresh" && ! cmp -s "$folder/QOB_ZANH.DB" "$work/table.saved"; then
    echo "$kind $sig table: neither the fresh nor the saved one"
  else
    echo "$kind $sig clean"
  fi
  rm -rf "$home"
}
export -f signal_run
seq 1 "$signals" | xargs -r -P "$jobs" -I{} bash -c 'signal_run {}' >"$work/signals"
for kind in plain replay save; do
  line="  $kind:"
  for sig in TERM INT KILL; do
    line="$line $sig $(grep -c "^$kind $sig clean" "$work/signals")/$(grep -c "^$kind $sig " "$work/signals") clean,"
  done
  echo "${line%,}"
done
bad=$(grep -v ' clean$' "$work/signals" | sort | uniq -c)
echo "${bad:-  nothing left behind in TMPDIR or in the folder of the scores after the next start; every table whole}"
[ -z "$bad" ] || failures=$((failures + 1))
echo "  $(($(date +%s) - start)) s"
fi

if [ "$failures" -ne 0 ]; then
  echo "soak: $failures part(s) failed" >&2
  exit 1
fi
echo "soak: all parts passed"
