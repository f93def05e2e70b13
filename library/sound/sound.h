// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The sound subsystem: speaker gate, tones and beeps, the tune player, the tunes and the delays.
#include "library/sound/delay.h"
#include "library/sound/speaker.h"
#include "library/sound/tune_player.h"
#include "library/sound/tunes.h"
