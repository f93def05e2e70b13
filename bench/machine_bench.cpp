// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// How fast the emulated PC runs the calibration and the poll loop in virtual time.
#include <benchmark/benchmark.h>

#include "library/input/timer.h"
#include "pc/machine.h"

namespace {

void BM_Calibration(benchmark::State& state) {
    for (auto _ : state) {
        pc::reset_machine();
        lib::reset_timer_state();
        pc::machine().set_speed(static_cast<double>(state.range(0)));
        lib::calibrate_slowdown();
    }
}
BENCHMARK(BM_Calibration)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_PollSecond(benchmark::State& state) {
    pc::reset_machine();
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) benchmark::DoNotOptimize(pc::machine().dos_direct_input());
    }
}
BENCHMARK(BM_PollSecond);

}  // namespace
