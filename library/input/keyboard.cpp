// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/keyboard.h"

#include "library/input/joystick.h"
#include "pc/machine.h"

namespace lib {

void flush_keys() {
    pc::machine().dos_flush_input();
    input_state().current_key = 0;
    input_state().pace_count = 0;
}

uint16_t poll_key() {
    InputState& s = input_state();
    // Kept on purpose: a key without a character arrives as its scan code, so ";" acts as F1,
    // "<" as F2, and "H", "K", "M", "P" as the arrows.
    s.current_key = pc::machine().dos_direct_input();
    switch (s.current_key) {
        case key_esc:
            pc::machine().run_quit_routine();
        case key_f1:
            s.sound_mask ^= 3;
            s.current_key = 0;
            break;
        case key_f2:
            s.joystick_enabled ^= 1;
            s.current_key = 0;
            break;
        default:
            break;
    }
    return s.current_key;
}

uint16_t wait_key() {
    flush_keys();
    uint16_t k = 0;
    while ((k = poll_key()) == 0) {
    }
    return k;
}

uint16_t poll_input() {
    InputState& s = input_state();
    poll_key();
    poll_joystick();
    if (s.human_turn == 0) {
        // The computer player is at the controls: typed keys and the stick count for nothing.
        s.pace_count = static_cast<int16_t>(s.pace_count + 1);
        s.current_key = (s.pace_count == s.pace) ? static_cast<uint16_t>(s.planned_key) : 0;
    }
    return s.current_key;
}

uint16_t wait_input() {
    flush_keys();
    uint16_t k = 0;
    while ((k = poll_input()) == 0) {
    }
    return k;
}

}  // namespace lib
