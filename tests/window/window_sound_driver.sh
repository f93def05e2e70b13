#!/usr/bin/env bash
# Which sound driver the window picks when the user names none, under Xvfb with private sound
# servers: on a PipeWire desktop (PipeWire, its session manager, its PulseAudio service and a
# sink), SDL's PipeWire driver; where PipeWire runs with no sink (it carries only video, and the
# sound server is PulseAudio), SDL's PulseAudio driver. A driver the user names is kept.
# Usage: window_sound_driver.sh GAME_EXE BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$1" "$2" pipewire wireplumber pipewire-pulse pulseaudio pactl \
  dbus-daemon
echo "7000 Esc" >"$dir/keys.txt"

cat >"$dir/inside.sh" <<'INSIDE'
set -u
dir=$1 game=$2
cd "$dir"
servers=()
trap 'for p in "${servers[@]}"; do kill "$p" 2>/dev/null; done' EXIT
wait_for() { for _ in $(seq 100); do [ -S "$1" ] && return 0; sleep 0.1; done; echo "no $1" >&2; return 1; }
read -r bus bus_pid < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | paste -s -d ' ')
servers+=("$bus_pid")
# The desktop's PipeWire, with a sink made through its PulseAudio service as a desktop's are.
mkdir -p desktop bare pulse run
desktop_env=(DBUS_SESSION_BUS_ADDRESS="$bus" XDG_RUNTIME_DIR="$dir/desktop" HOME="$dir/desktop")
env "${desktop_env[@]}" pipewire >pipewire.log 2>&1 &
servers+=($!)
wait_for desktop/pipewire-0
env "${desktop_env[@]}" wireplumber >wireplumber.log 2>&1 &
servers+=($!)
env "${desktop_env[@]}" pipewire-pulse >pipewire-pulse.log 2>&1 &
servers+=($!)
wait_for desktop/pulse/native
env "${desktop_env[@]}" PULSE_SERVER="unix:$dir/desktop/pulse/native" timeout 10 \
  pactl load-module module-null-sink sink_name=test-null >/dev/null
# A PipeWire with no session manager and so no sink, beside a PulseAudio server with one.
XDG_RUNTIME_DIR="$dir/bare" HOME="$dir/bare" pipewire >bare.log 2>&1 &
servers+=($!)
wait_for bare/pipewire-0
XDG_RUNTIME_DIR="$dir/pulse" HOME="$dir/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no -L module-null-sink \
  -L "module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" >pulse.log 2>&1 &
servers+=($!)
wait_for pulse/native
sleep 1
play() {
  local name=$1
  shift
  env -u SDL_AUDIODRIVER XDG_RUNTIME_DIR="$dir/run" XDG_DATA_HOME="$dir/xdg" SNAPFIT_PACE_REPORT=1 "$@" \
    "$game" --keys keys.txt >/dev/null 2>"$name.err"
  echo "$?" >"$name.status"
}
play desktop PIPEWIRE_RUNTIME_DIR="$dir/desktop" PULSE_SERVER="unix:$dir/desktop/pulse/native"
play video-only PIPEWIRE_RUNTIME_DIR="$dir/bare" PULSE_SERVER="unix:$dir/pulse/native"
play named PIPEWIRE_RUNTIME_DIR="$dir/desktop" PULSE_SERVER="unix:$dir/desktop/pulse/native" \
  SDL_AUDIODRIVER=pulseaudio
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$dir/inside.sh" "$dir" "$game"

fail=0
while read -r name want; do
  status=$(cat "$dir/$name.status" 2>/dev/null || echo none)
  sed "s/^/$name: /" "$dir/$name.err"
  if [ "$status" != 0 ]; then echo "FAIL: $name: exit status $status, expected 0"; fail=1; fi
  if ! grep -q "sound through $want," "$dir/$name.err"; then
    echo "FAIL: $name: the sound should play through $want"
    fail=1
  fi
done <<'CASES'
desktop pipewire
video-only pulseaudio
named pulseaudio
CASES
exit $fail
