// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title program's two tunes. Their duration lists end with a spare word for the ending
// 0, and the title tune's holds marker words (lib::tune_marker_word) before some durations.
#include "library/sound/tunes.h"

namespace title {

// Played through the title animation; its markers set the figures' dance.
extern const lib::Tune title_tune;
// Played through the fitting demonstration.
extern const lib::Tune demo_tune;

}  // namespace title
