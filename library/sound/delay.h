// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Busy-wait delays, counted in passes of an empty loop. A pending window close ends the
// program here, through its quit routine.
#include <cstdint>

namespace lib {

void delay(uint16_t count);
// count times delay(60000).
void long_delay(uint16_t count);

}  // namespace lib
