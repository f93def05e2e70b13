// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The BIOS tick count, the calibrated slow-down hooked to the timer tick, and the random
// numbers seeded from the tick count.
#include <cstdint>

#include "pc/machine.h"

namespace lib {

struct TimerState {
    uint16_t random_seed = 0;
    uint16_t seed_reserve = 0;
    uint16_t burn_word = 0;
    uint32_t slowdown_loops = 0;
    uint16_t slowdown_enabled = 0;
    pc::InterruptHandler saved_timer_vector = nullptr;
};
TimerState& timer_state();
void reset_timer_state();

// Calibration counts below this leave the timer unhooked.
inline constexpr uint32_t slowdown_threshold = 131072;
inline constexpr uint16_t calibration_ticks = 91;

void read_ticks();
uint16_t random(uint16_t n);
void shuffle(uint16_t n, uint8_t* a);
void calibrate_slowdown();
// The decision calibration makes from its count: sets slowdown_loops and enables the hook.
void apply_calibration(uint32_t count);
void hook_timer();
void unhook_timer();
void slowdown_tick();
// One unit of busy work, as calibration and the tick handler spend it.
void work_unit();

}  // namespace lib
