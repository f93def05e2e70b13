// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title program's additions to the library's stepped tune player.
#include <cstdint>

#include "title/title_tunes.h"

namespace title {

// n times: delay(d), then tune_step.
void play_tune_steps(uint16_t n, uint16_t d);
// Makes tune the player's lists. The next step only rewinds to them, silently; the step
// after it starts the first note.
void start_tune(const lib::Tune& tune);

}  // namespace title
