// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/pad_mapping.h"

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {
constexpr int dead_zone = 3277;  // 10% of full deflection
// Halfway between the game's thresholds of 10 and 200: 96 counts from either.
constexpr int centre_count = 105;
// The count's change at full deflection: 96 counts, past a threshold, at 49% deflection.
constexpr int swing = 220;
}  // namespace

uint16_t axis_count(int16_t value) {
    const int v = value;
    const int magnitude = std::min(std::abs(v), 32767);
    if (magnitude <= dead_zone) return centre_count;
    const int offset = (magnitude - dead_zone) * swing / (32767 - dead_zone);
    const int count = v < 0 ? centre_count - offset : centre_count + offset;
    // A count is at least the one read in which the bit drops.
    return static_cast<uint16_t>(std::clamp(count, 1, centre_count + swing));
}

pc::JoystickState stick_for_pad(const PadReading& pad) {
    pc::JoystickState js;
    js.attached = true;
    js.x_count = axis_count(pad.left_x);
    js.y_count = axis_count(pad.left_y);
    // The d-pad pushes the stick all the way.
    if (pad.dpad_left) js.x_count = axis_count(-32768);
    if (pad.dpad_right) js.x_count = axis_count(32767);
    if (pad.dpad_up) js.y_count = axis_count(-32768);
    if (pad.dpad_down) js.y_count = axis_count(32767);
    // The drop, and the go-on after every message, is Space: on the main button.
    js.button2 = pad.a;
    js.button1 = pad.b;
    return js;
}

}  // namespace host
