#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Benchmark: the page in chromium and the window under Xvfb, side by side in one run, in the
# same three cases (the game's entry, the title's animation, a level-2 game).
#   bench/page_vs_window.sh [BIN_DIR [[LABEL=]PAGE_DIR]...]
#   (default build/bin and build-web/page-test; with several pages, say before=/tmp/before/page
#   after=build-web/page-test, each is measured in turn in every run)
# Environment: BENCH_SECONDS (15), BENCH_RUNS (3; each figure is the median).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export BENCH_SECONDS=${BENCH_SECONDS:-15} BENCH_RUNS=${BENCH_RUNS:-3}
bin=${1:-build/bin}
[ $# -gt 0 ] && shift
echo "== the page (chromium, headless)"
node bench/page_cpu.mjs "$@"
echo "== the window (Xvfb, software renderer, dummy audio, through snapfit)"
BENCH_VIA=snapfit BENCH_AUDIO=dummy BENCH_RENDERERS=software bench/window_idle.sh "$bin"
