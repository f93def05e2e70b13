#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Benchmark: what the window costs under Xvfb, side by side in one run.
#   cases:     wait  (the game waiting at its entry screen, a poll loop)
#              title (the title program's animation)
#              game  (a scripted level-2 game in play, docs/sessions/level2-game.keys)
#   through:   programs (the standalone title and game) and snapfit (the session launcher, with
#              --skip-title for the game's cases; its replays play on a scratch folder)
#   audio:     dummy (SDL's dummy driver), pulse (a private PulseAudio server with a null sink) and
#              pipewire (a private PipeWire server, its session manager and a null sink, through
#              SDL's PipeWire driver) and pipewire-pulse (the same server through its PulseAudio
#              service and SDL's PulseAudio driver); and desktop (the same server with both its
#              sockets and no SDL_AUDIODRIVER, as a PipeWire desktop is: the program picks); the
#              last three are not in the default set. The table says which driver played.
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
# Usage: bench/window_idle.sh [[LABEL=]BIN_DIR | GAME_EXE]...   (default: build/bin)
#   With several builds (say before=/tmp/before/bin after=build/bin), each run measures every one
#   of them in turn, so that they share the machine's load, and the table has a line for each.
# Environment: BENCH_SECONDS (20), BENCH_RUNS (1; with more, each figure is the median),
#              BENCH_CASES ("wait title game"), BENCH_AUDIO ("dummy pulse"),
#              BENCH_RENDERERS ("software gpu"), BENCH_VIA ("programs"; "snapfit", or both).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
[ $# -gt 0 ] || set -- build/bin
builds=()
for arg in "$@"; do
  label=build
  case "$arg" in *=*) label=${arg%%=*} arg=${arg#*=} ;; esac
  if [ -d "$arg" ]; then b=$(realpath "$arg"); else b=$(dirname "$(realpath "$arg")"); fi
  builds+=("$label=$b")
done
labels=$(for b in "${builds[@]}"; do printf '%s ' "${b%%=*}"; done)
seconds=${BENCH_SECONDS:-20}
runs=${BENCH_RUNS:-1}
cases=${BENCH_CASES:-wait title game}
audios=${BENCH_AUDIO:-dummy pulse}
renderers=${BENCH_RENDERERS:-software gpu}
vias=${BENCH_VIA:-programs}
tools=(xvfb-run xauth)
case " $audios " in *" pulse "*) tools+=(pulseaudio) ;; esac
case " $audios " in *" pipewire"* | *" desktop "*) tools+=(pipewire wireplumber pw-cli dbus-daemon) ;; esac
case " $audios " in *" pipewire-pulse "* | *" desktop "*) tools+=(pipewire-pulse pactl) ;; esac
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (run scripts/install-deps bench)" >&2; exit 2; }
done
needed=(VAR_OZOR.DB)
case " $vias " in *" programs "*) needed+=(game title) ;; esac
case " $vias " in *" snapfit "*) needed+=(snapfit) ;; esac
for b in "${builds[@]}"; do for f in "${needed[@]}"; do
  [ -e "${b#*=}/$f" ] || { echo "${b#*=}/$f is missing: build first" >&2; exit 2; }
done; done
bin=${builds[0]#*=}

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
dir=$1 builds=$2 seconds=$3 runs=$4 cases=$5 audios=$6 renderers=$7 warm=$8 calibration=$9 vias=${10}
cd "$dir"
servers=()
trap 'for p in "${servers[@]}"; do kill "$p" 2>/dev/null; done' EXIT
case " $audios " in
  *" pulse "*)
    # A private server with a null sink; it refuses nothing as root when it has its own runtime folder.
    mkdir -p "$dir/pulse"
    XDG_RUNTIME_DIR="$dir/pulse" HOME="$dir/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no -L module-null-sink \
      -L "module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" >pulse.log 2>&1 &
    servers+=($!)
    for _ in $(seq 50); do [ -S "$dir/pulse/native" ] && break; sleep 0.1; done
    ;;
esac
case " $audios " in
  *" pipewire"* | *" desktop "*)
    # PipeWire links a stream to a sink only through its session manager, which wants a session
    # bus: a private one of each, and a null sink for the only sink.
    mkdir -p "$dir/pw"
    read -r bus bus_pid < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | paste -s -d ' ')
    servers+=("$bus_pid")
    pw_env=(DBUS_SESSION_BUS_ADDRESS="$bus" XDG_RUNTIME_DIR="$dir/pw" HOME="$dir/pw")
    env "${pw_env[@]}" pipewire >pipewire.log 2>&1 &
    servers+=($!)
    for _ in $(seq 50); do [ -S "$dir/pw/pipewire-0" ] && break; sleep 0.1; done
    env "${pw_env[@]}" wireplumber >wireplumber.log 2>&1 &
    servers+=($!)
    if [[ " $audios " == *" pipewire-pulse "* || " $audios " == *" desktop "* ]]; then
      env "${pw_env[@]}" pipewire-pulse >pipewire-pulse.log 2>&1 &
      servers+=($!)
      for _ in $(seq 50); do [ -S "$dir/pw/pulse/native" ] && break; sleep 0.1; done
    fi
    if [[ " $audios " == *" pipewire-pulse "* || " $audios " == *" desktop "* ]]; then
      # Made through the PulseAudio service, the sink has the formats of a desktop's, and SDL
      # lists it as a device.
      env "${pw_env[@]}" PULSE_SERVER="unix:$dir/pw/pulse/native" timeout 10 \
        pactl load-module module-null-sink sink_name=bench-null >/dev/null
    else
      env "${pw_env[@]}" timeout 10 pw-cli create-node adapter '{ factory.name=support.null-audio-sink
        node.name=bench-null media.class=Audio/Sink object.linger=true audio.position=[MONO] }' >/dev/null
    fi
    sleep 1
    ;;
esac
# Each thread's context switches, a line each: its id, its name, the count.
task_switches() {
  for t in /proc/"$1"/task/*; do
    awk -v tid="${t##*/}" -v name="$(tr -d ' ' <"$t/comm" 2>/dev/null)" \
      '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print tid, name, s + 0}' "$t/status" 2>/dev/null
  done
}
# The wake-ups between two task_switches snapshots by whose they are: the program's own thread,
# SDL's audio thread (which runs the callback) and the rest (the sound server's client loop, the
# display's and SDL's other threads). A thread started in between counts from zero.
wake_split() {
  awk -v pid="$1" 'NR == FNR {w0[$1] = $3; next}
    {d = $3 - w0[$1]; if ($1 == pid) p += d; else if ($2 ~ /^SDLAudio/) a += d; else o += d}
    END {print p + a + o, p + 0, a + 0, o + 0}' "$2" "$3"
}
combos() {
  for c in $cases; do for a in $audios; do for r in $renderers; do for v in $vias; do for b in $builds; do
    echo "$c $a $r $v ${b%%=*} ${b#*=}"
  done; done; done; done; done
}
for run in $(seq "$runs"); do
  while read -r -u 3 c a r v label bin; do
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
    elif [ "$a" = pipewire-pulse ]; then
      env+=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$dir/pw/pulse/native")
    elif [ "$a" = pipewire ]; then
      env+=(SDL_AUDIODRIVER=pipewire PIPEWIRE_RUNTIME_DIR="$dir/pw")
    elif [ "$a" = desktop ]; then
      env+=(PULSE_SERVER="unix:$dir/pw/pulse/native" PIPEWIRE_RUNTIME_DIR="$dir/pw")
    else
      env+=(SDL_AUDIODRIVER=dummy)
    fi
    env "${env[@]}" "${command[@]}" --keys "$c.keys" 2>err.txt &
    pid=$!
    sleep $(( start - calibration ))
    t0=$(date +%s%N)
    c0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    task_switches "$pid" >w0.txt
    sleep "$seconds"
    t1=$(date +%s%N)
    c1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    task_switches "$pid" >w1.txt
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    # Esc comes 2 s after the stretch; where it does not end the program (a game may ask
    # first), the host's SIGTERM does, 5 s later, by the program's own quit routine.
    for _ in $(seq 70); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { echo "ended by SIGTERM" >>err.txt; kill -TERM "$pid"; }
    wait "$pid"
    status=$?
    ratio=$(sed -n 's/.*(ratio \([0-9.]*\)).*/\1/p' err.txt)
    driver=$(sed -n 's/.*sound through \([a-z]*\).*/\1/p' err.txt)
    read -r wakes prog_w audio_w other_w <<<"$(wake_split "$pid" w0.txt w1.txt)"
    echo "$c $a $r $v $run $status $((c1 - c0)) $((t1 - t0)) $hwm $wakes ${ratio:-0} $prog_w $audio_w $other_w $label ${driver:--}" >>results.txt
    grep -v ': pace: \|a replay plays on a scratch copy' err.txt | sed "s/^/  [$c $a $r $v $label] /" >>notes.txt
  done 3< <(combos)
done
exit 0
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "${builds[*]}" "$seconds" "$runs" \
  "$cases" "$audios" "$renderers" "$warm" "$calibration" "$vias"

hz=$(getconf CLK_TCK)
[ -s "$dir/notes.txt" ] && { echo "the programs said:"; cat "$dir/notes.txt"; }
fmt='%-6s %-14s %-10s %-9s %-8s %-7s %7s %8s %9s %7s %6s %6s %7s  %s\n'
printf "$fmt" case audio driver renderer through build "CPU %" "peak MiB" "wakeups/s" program audio others pace target
missed=0
# A line for each combination.
for c in $cases; do for a in $audios; do for r in $renderers; do for v in $vias; do for label in $labels; do
  # The median of the runs of each figure.
  line=$(awk -v c="$c" -v a="$a" -v r="$r" -v via="$v" -v b="$label" -v hz="$hz" '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 == c && $2 == a && $3 == r && $4 == via && $15 == b {
      n++; st = st || $6; s = $8 / 1e9; cpu[n] = 100 * ($7 / hz) / s; mem[n] = $9 / 1024
      wk[n] = $10 / s; pace[n] = $11; pw[n] = $12 / s; aw[n] = $13 / s; ow[n] = $14 / s
      drv = drv == "" || drv == $16 ? $16 : "mixed"
    }
    END {
      if (n) printf "%d %.2f %.1f %.0f %.4f %.0f %.0f %.0f %s", st, median(cpu, n), median(mem, n), median(wk, n),
        median(pace, n), median(pw, n), median(aw, n), median(ow, n), drv == "" ? "-" : drv
    }
  ' "$dir/results.txt")
  [ -n "$line" ] || { echo "$c $a $r $v $label: no result"; missed=1; continue; }
  read -r status cpu mem wakes pace prog_w audio_w other_w driver <<<"$line"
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
  printf "$fmt" "$c" "$a" "$driver" "$r" "$v" "$label" "$cpu" "$mem" "$wakes" "$prog_w" "$audio_w" "$other_w" "$pace" \
    "$([ "$r" = software ] && echo "cpu <= $cpu_goal%, 32 MiB: $verdict" || echo "$verdict")"
done; done; done; done; done
exit $missed
