// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/sound/delay.h"

#include <algorithm>

#include "pc/machine.h"

namespace lib {

namespace {
// Passes charged at a time: small enough that a window close is seen within about 10 ms.
constexpr uint16_t passes_per_lump = 1000;
constexpr uint16_t long_delay_passes = 60000;
}  // namespace

void delay(uint16_t count) {
    pc::Machine& m = pc::machine();
    while (count > 0) {
        const uint16_t n = std::min(count, passes_per_lump);
        m.service_close_request();
        m.charge(pc::Cost::delay_pass, n);
        count = static_cast<uint16_t>(count - n);
    }
}

void long_delay(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) delay(long_delay_passes);
}

}  // namespace lib
