#!/usr/bin/env bash
# Benchmark: what the window costs under Xvfb, side by side in one run.
#   cases:     wait  (the game waiting at its entry screen, a poll loop)
#              title (the title program's animation)
#              game  (a scripted level-2 game in play, docs/sessions/level2-game.keys)
#   through:   programs (the standalone title and game) and snapfit (the session launcher, with
#              --skip-title for the game's cases; its replays play on a scratch folder)
#   audio:     dummy (SDL's dummy driver) and pulse (a private PulseAudio server with a null sink)
#   renderers: software (the host's own scaling into the window surface) and gpu (SDL's renderer,
#              which under Xvfb rasterises in software through OpenGL)
# Each run measures, over BENCH_SECONDS of wall time once the program is in the case: the CPU
# time over wall time, the peak resident memory (VmHWM), the wake-ups a second (context switches
# of all its threads) and the pace (virtual over real time, as the host reports it).
# Targets: wait <= 0.5% of a core with dummy audio and <= 1% with pulse; title and game <= 3%;
# peak memory <= 32 MiB; pace 1.000 +- 0.005. The gpu path is measured for comparison: on Xvfb
# it is not the default and is held only to the pace target.
# Each program's start-up calibration takes five seconds of virtual time and, in the window, no
# real time, so a stretch that starts at virtual time V is measured from V - 5 s of wall time.
# Usage: bench/window_idle.sh [BIN_DIR | GAME_EXE]   (default: build/bin)
# Environment: BENCH_SECONDS (20), BENCH_RUNS (1; with more, each figure is the median),
#              BENCH_CASES ("wait title game"), BENCH_AUDIO ("dummy pulse"),
#              BENCH_RENDERERS ("software gpu"), BENCH_VIA ("programs"; "snapfit", or both).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
arg=${1:-build/bin}
if [ -d "$arg" ]; then bin=$(realpath "$arg"); else bin=$(dirname "$(realpath "$arg")"); fi
seconds=${BENCH_SECONDS:-20}
runs=${BENCH_RUNS:-1}
cases=${BENCH_CASES:-wait title game}
audios=${BENCH_AUDIO:-dummy pulse}
renderers=${BENCH_RENDERERS:-software gpu}
vias=${BENCH_VIA:-programs}
tools=(xvfb-run xauth)
case " $audios " in *" pulse "*) tools+=(pulseaudio) ;; esac
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (run scripts/install-deps bench)" >&2; exit 2; }
done
needed=(VAR_OZOR.DB)
case " $vias " in *" programs "*) needed+=(game title) ;; esac
case " $vias " in *" snapfit "*) needed+=(snapfit) ;; esac
for f in "${needed[@]}"; do
  [ -e "$bin/$f" ] || { echo "$bin/$f is missing: build first" >&2; exit 2; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/snapfit-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp "$bin/VAR_OZOR.DB" "$dir/"
[ -e "$bin/QOB_ZANH.DB" ] && cp "$bin/QOB_ZANH.DB" "$dir/" && chmod u+w "$dir/QOB_ZANH.DB"

# Each case: the program, the virtual time at which its measured stretch starts, and its keys.
# Esc comes 2 s after the stretch would end.
warm=6
calibration=5
esc_ms=$(( (warm + seconds + 2) * 1000 ))
echo "$esc_ms Esc" >"$dir/wait.keys"
echo "$esc_ms Esc" >"$dir/title.keys"
# The game case plays from 15.8 s of virtual time on: measure from 17 s.
game_esc=$(( (17 + seconds + 2) * 1000 ))
awk -v end="$game_esc" '/^[0-9]/ && $1 + 0 >= end {exit} {print}' docs/sessions/level2-game.keys >"$dir/game.keys"
echo "$game_esc Esc" >>"$dir/game.keys"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
dir=$1 bin=$2 seconds=$3 runs=$4 cases=$5 audios=$6 renderers=$7 warm=$8 calibration=$9 vias=${10}
cd "$dir"
pulse_pid=
case " $audios " in
  *" pulse "*)
    # A private server with a null sink; it refuses nothing as root when it has its own runtime folder.
    mkdir -p "$dir/pulse"
    XDG_RUNTIME_DIR="$dir/pulse" HOME="$dir/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no -L module-null-sink \
      -L "module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" >pulse.log 2>&1 &
    pulse_pid=$!
    for _ in $(seq 50); do [ -S "$dir/pulse/native" ] && break; sleep 0.1; done
    ;;
esac
task_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}'
}
combos() {
  for c in $cases; do for a in $audios; do for r in $renderers; do for v in $vias; do
    echo "$c $a $r $v"
  done; done; done; done
}
for run in $(seq "$runs"); do
  while read -r -u 3 c a r v; do
    start=$warm
    [ "$c" = game ] && start=17
    if [ "$v" = snapfit ]; then
      command=("$bin/snapfit")
      [ "$c" = title ] || command+=(--skip-title)
    else
      command=("$bin/game")
      [ "$c" = title ] && command=("$bin/title")
    fi
    env=(SNAPFIT_PACE_REPORT=1 SNAPFIT_RENDERER="$r" XDG_DATA_HOME="$dir/xdg")
    if [ "$a" = pulse ]; then
      env+=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$dir/pulse/native")
    else
      env+=(SDL_AUDIODRIVER=dummy)
    fi
    env "${env[@]}" "${command[@]}" --keys "$c.keys" 2>err.txt &
    pid=$!
    sleep $(( start - calibration ))
    t0=$(date +%s%N)
    c0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    w0=$(task_switches "$pid")
    sleep "$seconds"
    t1=$(date +%s%N)
    c1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    w1=$(task_switches "$pid")
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    wait "$pid"
    status=$?
    ratio=$(sed -n 's/.*(ratio \([0-9.]*\)).*/\1/p' err.txt)
    echo "$c $a $r $v $run $status $((c1 - c0)) $((t1 - t0)) $hwm $((w1 - w0)) ${ratio:-0}" >>results.txt
    grep -v ': pace: \|a replay plays on a scratch copy' err.txt | sed "s/^/  [$c $a $r $v] /" >>notes.txt
  done 3< <(combos)
done
[ -n "$pulse_pid" ] && kill "$pulse_pid" && wait "$pulse_pid" 2>/dev/null
exit 0
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$dir/inside.sh" "$dir" "$bin" "$seconds" "$runs" \
  "$cases" "$audios" "$renderers" "$warm" "$calibration" "$vias"

hz=$(getconf CLK_TCK)
[ -s "$dir/notes.txt" ] && { echo "the programs said:"; cat "$dir/notes.txt"; }
printf '%-6s %-6s %-9s %-8s %8s %9s %9s %7s  %s\n' case audio renderer through "CPU %" "peak MiB" "wakeups/s" pace target
missed=0
# A line for each combination.
for c in $cases; do for a in $audios; do for r in $renderers; do for v in $vias; do
  # The median of the runs of each figure.
  line=$(awk -v c="$c" -v a="$a" -v r="$r" -v via="$v" -v hz="$hz" '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 == c && $2 == a && $3 == r && $4 == via {
      n++; st = st || $6; cpu[n] = 100 * ($7 / hz) / ($8 / 1e9); mem[n] = $9 / 1024
      wk[n] = $10 / ($8 / 1e9); pace[n] = $11
    }
    END { if (n) printf "%d %.2f %.1f %.0f %.4f", st, median(cpu, n), median(mem, n), median(wk, n), median(pace, n) }
  ' "$dir/results.txt")
  [ -n "$line" ] || { echo "$c $a $r $v: no result"; missed=1; continue; }
  read -r status cpu mem wakes pace <<<"$line"
  cpu_goal=3
  [ "$c" = wait ] && cpu_goal=$([ "$a" = dummy ] && echo 0.5 || echo 1)
  verdict=ok
  awk -v p="$pace" 'BEGIN {exit !(p >= 0.995 && p <= 1.005)}' || verdict="MISSED pace"
  if [ "$r" = software ]; then
    awk -v x="$cpu" -v g="$cpu_goal" 'BEGIN {exit !(x <= g)}' || verdict="MISSED cpu <= $cpu_goal%"
    awk -v x="$mem" 'BEGIN {exit !(x <= 32)}' || verdict="$verdict; MISSED memory"
  fi
  [ "$status" -eq 0 ] || verdict="$verdict; exit status $status"
  [ "$verdict" = ok ] || missed=1
  printf '%-6s %-6s %-9s %-8s %8s %9s %9s %7s  %s\n' "$c" "$a" "$r" "$v" "$cpu" "$mem" "$wakes" "$pace" \
    "$([ "$r" = software ] && echo "cpu <= $cpu_goal%, 32 MiB: $verdict" || echo "$verdict")"
done; done; done; done
exit $missed
