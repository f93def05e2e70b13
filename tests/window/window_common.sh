# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Shared by the window tests: sourced with the game's path and the build's bin folder.
# Sets game, bin_dir and dir (a scratch folder with the data file, removed on exit); skips
# the test when there is no Xvfb, and fails when another tool it names is missing.
# Wall-time bounds go through scaled(): SNAPFIT_TIME_SCALE (set for the sanitizer build, whose
# programs run several times slower) stretches the longest a step may take, never the shortest.
# Usage: source window_common.sh GAME_EXE BIN_DIR TOOL...
game=$(realpath "$1")
bin_dir=$(realpath "$2")
shift 2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run is not installed (scripts/install-deps test installs it)"
  exit 77
fi
for tool in xauth "$@"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (run scripts/install-deps test)"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/snapfit-window-XXXXXX")
trap 'rm -rf "$dir"' EXIT
# The game reads its data file from the folder it runs in.
if [ -f "$bin_dir/VAR_OZOR.DB" ]; then cp "$bin_dir/VAR_OZOR.DB" "$dir/"; fi
time_scale=${SNAPFIT_TIME_SCALE:-1}
scaled() { echo $(( $1 * time_scale )); }
# window_rmse SHOT.png PC.png: the window's picture in a screenshot of the 1280x1024 screen
# (1067x800 at its centre), brought back to 320x200, against a screen of the PC (a --snap):
# their RMSE, under same_picture_rmse for the same picture through the window's smoothing.
same_picture_rmse=0.08
window_rmse() {
  convert "$1" -crop 1067x800+106+112 -resize 320x200! "$1.pc.png"
  # compare exits with 1 when the pictures differ at all, as they do through the smoothing.
  (compare -metric RMSE "$1.pc.png" "$2" null: 2>&1 || true) | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'
}
# below RMSE LIMIT: whether the RMSE was measured and is under the limit.
below() { awk -v r="$1" -v l="$2" 'BEGIN {exit !(r != "" && r < l)}'; }
