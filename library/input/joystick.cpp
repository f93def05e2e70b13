// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/joystick.h"

#include "library/input/input_state.h"
#include "pc/machine.h"

namespace lib {

namespace {

constexpr uint16_t game_port = 0x201;
constexpr uint8_t button1_bit = 0x10;
constexpr uint8_t button2_bit = 0x20;
constexpr uint16_t divider_period = 50;

// Fires the one-shots and counts the reads up to and including the first with the axis bit
// low. With no stick the bit never drops and the count stops at the bound.
uint16_t axis_count(uint8_t bit) {
    pc::Machine& m = pc::machine();
    m.port_out(game_port, 0);
    uint16_t count = 0;
    while (count < joystick_axis_bound) {
        ++count;
        if ((m.port_in(game_port) & bit) == 0) break;
    }
    return count;
}

bool reading(uint16_t count) {
    return count < joystick_axis_bound;
}

}  // namespace

uint16_t poll_joystick() {
    InputState& s = input_state();
    if (s.joystick_enabled == 0 || s.current_key != 0) return s.current_key;
    s.joystick_divider = static_cast<uint16_t>(s.joystick_divider + 1);
    if (s.joystick_divider != divider_period) return s.current_key;
    s.joystick_divider = 1;

    const uint8_t buttons = pc::machine().port_in(game_port);
    if ((buttons & button1_bit) == 0) return s.current_key = key_enter;
    if ((buttons & button2_bit) == 0) return s.current_key = key_space;

    const uint16_t x = axis_count(0x01);
    const uint16_t y = axis_count(0x02);
    // An axis whose count hit the bound has no stick behind it and gives no direction.
    // Kept on purpose: the vertical axis comes first, so a diagonal gives only up or down.
    if (reading(y) && y < joystick_low)
        s.current_key = key_up;
    else if (reading(y) && y > joystick_high)
        s.current_key = key_down;
    else if (reading(x) && x < joystick_low)
        s.current_key = key_left;
    else if (reading(x) && x > joystick_high)
        s.current_key = key_right;
    return s.current_key;
}

}  // namespace lib
