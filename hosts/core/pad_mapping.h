// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A gamepad as the PC's joystick, the same in every host: the left stick and the d-pad give the
// game port's axis counts; A is the PC's button 2 (the drop, Space), B its button 1 (Enter).
#include <cstdint>

#include "pc/machine.h"

namespace host {

// What a host reads from one gamepad, in the standard layout.
struct PadReading {
    int16_t left_x = 0;  // -32768 (left) .. 32767 (right)
    int16_t left_y = 0;  // -32768 (up) .. 32767 (down)
    bool dpad_left = false;
    bool dpad_right = false;
    bool dpad_up = false;
    bool dpad_down = false;
    bool a = false;
    bool b = false;
};

// One axis of the stick (-32768..32767) as a count of port reads: 105 at rest and within the
// 10% dead zone, halfway between the game's thresholds; past them (below 10, above 200) from
// about half deflection on, so that a round gate's full diagonal crosses both.
uint16_t axis_count(int16_t value);

// The stick the game port shows for a pad that is plugged in.
pc::JoystickState stick_for_pad(const PadReading& pad);

}  // namespace host
