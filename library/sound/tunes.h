// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The game's tunes: a divisor list ending in 0 and a duration list beside it, in player steps.
#include <cstdint>
#include <span>

namespace lib {

struct Tune {
    std::span<const uint16_t> divisors;   // ends with the 0 marker
    std::span<const uint16_t> durations;  // one per note; empty for move_tune
};

extern const Tune entry_tune;  // while names and the level are typed
extern const Tune move_tune;   // one divisor a move, through next_note
extern const Tune wrong_tune;  // a wrong drop, or time run out
extern const Tune fit_tune;    // a piece placed on its slot
extern const Tune score_tune;  // the high-score screen

// Steps one pass of a tune takes: each note its duration + 4, and one for the end marker.
uint32_t tune_steps(const Tune& tune);

}  // namespace lib
