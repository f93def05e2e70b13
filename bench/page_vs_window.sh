#!/usr/bin/env bash
# Benchmark: the page in chromium and the window under Xvfb, side by side in one run, in the
# same three cases (the game's entry, the title's animation, a level-2 game).
#   bench/page_vs_window.sh [BIN_DIR]   (default build/bin; the page from build-web/page)
# Environment: BENCH_SECONDS (20).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
echo "== the page (chromium, headless)"
node bench/page_cpu.mjs
echo "== the window (Xvfb, software renderer, dummy audio, through snapfit)"
BENCH_VIA=snapfit BENCH_AUDIO=dummy BENCH_RENDERERS=software bench/window_idle.sh "${1:-build/bin}"
