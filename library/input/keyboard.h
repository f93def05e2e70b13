// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The polls. Nothing waits inside DOS: each poll asks once whether a key has come. Esc runs
// the program's quit routine (registered with the machine) from any poll; F1 switches the
// sound and F2 the joystick, and neither reaches the caller.
#include <cstdint>

#include "library/input/input_state.h"

namespace lib {

// Drops the type-ahead; current_key = 0, pace_count = 0.
void flush_keys();
// One look at the keyboard, with the Esc, F1 and F2 actions.
uint16_t poll_key();
// flush_keys, then poll_key until a key comes.
uint16_t wait_key();
// poll_key, poll_joystick, then the computer player's key while human_turn is 0.
uint16_t poll_input();
// flush_keys, then poll_input until a key comes.
uint16_t wait_input();

}  // namespace lib
