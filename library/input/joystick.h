// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The game port, read into key codes on every 49th poll that gets this far (the first on the
// 50th): buttons 1 and 2 give Enter and space, the stick the arrow codes, vertical first.
#include <cstdint>

namespace lib {

// An axis count stops here: with no stick attached the port's bits never drop, and a reading
// at the bound gives no direction.
inline constexpr uint16_t joystick_axis_bound = 1000;
// Counts below low or above high are a push in that direction.
inline constexpr uint16_t joystick_low = 10;
inline constexpr uint16_t joystick_high = 200;

uint16_t poll_joystick();

}  // namespace lib
