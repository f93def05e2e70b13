// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The keyboard and joystick state of the program. The last four fields are the computer
// player's controls: the game reads and writes them here (its own record does not hold them),
// so the polls can substitute the planned key at the computer player's pace.
#include <cstdint>

namespace lib {

struct InputState {
    uint16_t current_key = 0;       // code of the latest poll, 0 for none
    uint16_t joystick_enabled = 0;  // flipped by F2
    uint16_t joystick_divider = 0;  // polls toward the next game-port reading
    uint16_t sound_mask = 3;        // bits speaker_on sets in port 61h; F1 flips 3 and 0
    int16_t human_turn = 1;         // non-zero while a person is at the controls
    int16_t planned_key = 0;        // the key the computer player presses next
    int16_t pace = 0;               // polls between two keys of the computer player
    int16_t pace_count = 1;         // polls counted toward the next key
};
InputState& input_state();
void reset_input_state();

// Key codes as the polls give them: a key without a character arrives as its scan code.
inline constexpr uint16_t key_backspace = 8;
inline constexpr uint16_t key_enter = 13;
inline constexpr uint16_t key_esc = 27;
inline constexpr uint16_t key_space = 32;
inline constexpr uint16_t key_f1 = 59;
inline constexpr uint16_t key_f2 = 60;
inline constexpr uint16_t key_up = 72;
inline constexpr uint16_t key_left = 75;
inline constexpr uint16_t key_right = 77;
inline constexpr uint16_t key_down = 80;

}  // namespace lib
