#!/usr/bin/env bash
# Benchmark: the windowed game idling at its entry screen under Xvfb for 30 s, after the 5 s
# start-up calibration. Reports the CPU time over wall time (target: at most 2% of one core)
# and the pace, virtual time over real time (target: 1.000 +- 0.005), as the host measures it.
# Usage: bench/window_idle.sh [GAME_EXE]   (default: build/bin/game)
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/bin/game}")
idle_s=30
for tool in xvfb-run xauth; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (run scripts/install-deps test)" >&2; exit 2; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/snapfit-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
[ -f "$(dirname "$game")/VAR_OZOR.DB" ] && cp "$(dirname "$game")/VAR_OZOR.DB" "$dir/"
# Esc a second after the measured stretch ends.
echo "$(( (idle_s + 7) * 1000 )) Esc" >"$dir/keys.txt"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
cd "$1"
idle_s=$3
SDL_AUDIODRIVER=dummy SNAPFIT_PACE_REPORT=1 "$2" --keys keys.txt 2>err.txt &
pid=$!
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep 6  # past the calibration: the game now waits at its entry screen
t0=$(date +%s%N); c0=$(cpu_ticks)
sleep "$idle_s"
t1=$(date +%s%N); c1=$(cpu_ticks)
wait "$pid"
echo "$? $((c1 - c0)) $((t1 - t0))" >result.txt
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$dir/inside.sh" "$dir" "$game" "$idle_s"

read -r status cpu_ticks wall_ns <"$dir/result.txt"
hz=$(getconf CLK_TCK)
pace_line=$(grep ': pace: ' "$dir/err.txt" || true)
ratio=$(sed -n 's/.*(ratio \([0-9.]*\)).*/\1/p' <<<"$pace_line")
cpu_pct=$(awk -v t="$cpu_ticks" -v hz="$hz" -v w="$wall_ns" 'BEGIN {printf "%.2f", 100 * (t / hz) / (w / 1e9)}')
echo "exit status: $status"
echo "CPU while idle: ${cpu_pct}% of one core over $(awk -v w="$wall_ns" 'BEGIN {printf "%.1f", w / 1e9}') s (target <= 2%)"
echo "pace: ${pace_line#*pace: }"
missed=0
awk -v c="$cpu_pct" 'BEGIN {exit !(c <= 2.0)}' || { echo "MISSED: CPU target"; missed=1; }
awk -v r="$ratio" 'BEGIN {exit !(r >= 0.995 && r <= 1.005)}' || { echo "MISSED: pace target"; missed=1; }
[ "$status" -eq 0 ] || { echo "the game ended with status $status"; missed=1; }
exit $missed
