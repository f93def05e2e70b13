// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The one stepped tune player. It does nothing by itself: each tune_step advances it one step,
// so a poll loop can play a tune in the background, or the play_ loops below can play it with
// a busy-wait delay between steps. A note of duration d lasts d + 4 steps: d - 1 sounding and
// 5 silent. One player serves both programs: a duration may be preceded by the marker word
// 0xFFFF, which sets tune_marker when its note starts (the game's tunes have none).
#include <cstdint>

#include "library/sound/tunes.h"

namespace lib {

inline constexpr uint16_t tune_marker_word = 0xFFFF;

struct TunePlayer {
    const uint16_t* divisor_list = nullptr;
    const uint16_t* divisor_pos = nullptr;
    uint16_t divisor = 0;  // note in progress; 0 when none
    int16_t steps_left = 0;
    const uint16_t* duration_list = nullptr;
    const uint16_t* duration_pos = nullptr;
    int16_t sound_left = 0;
    uint16_t tune_marker = 0;  // set by a marker word; the caller clears it
};
TunePlayer& tune_player();
// As at program start: entry_tune, standing at its end marker, so the first step rewinds.
void reset_tune_player();

// Points the lists and positions at a tune's start (nothing else changes). A tune without
// durations, such as move_tune, sets the divisor list and position only.
void select_tune(const Tune& tune);

void tune_step();
// While a note is in progress: tune_step, delay(step_delay).
void play_to_end(uint16_t step_delay);
// Plays the tune once from its start, blocking; ends with the speaker off and the positions
// back at the lists' starts.
void play_tune(const uint16_t* divisors, const uint16_t* durations, uint16_t step_delay);
void play_tune(const Tune& tune, uint16_t step_delay);
// Plays the current lists over and over until poll_input reports a key, which stays in
// current_key. Leaves divisor 0 and steps_left 999.
void play_until_input(uint16_t step_delay);
// Sounds the next divisor and leaves the speaker on; wraps at the end marker.
void next_note();

}  // namespace lib
