// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_tune_player.h"

#include "library/sound/sound.h"

namespace title {

void play_tune_steps(uint16_t n, uint16_t d) {
    for (uint16_t i = 0; i < n; ++i) {
        // Waiting first lets whatever the previous step left sounding last for d before the tune
        // moves on.
        lib::delay(d);
        lib::tune_step();
    }
}

void start_tune(const lib::Tune& tune) {
    lib::select_tune(tune);
    lib::TunePlayer& p = lib::tune_player();
    // Set after select_tune, so these values stand whatever that call leaves behind.
    p.divisor = 0;
    p.steps_left = 9999;
}

}  // namespace title
