// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The notes the speaker played, read back from a WAV of it.
#include <vector>

#include "tests/support/sound_measure.h"

namespace testing_support {

struct Note {
    double start_ms;
    double length_ms;
    double hz;
};
// The square-wave notes in the sound, in order. A note is a run of edges (steps of at least
// half the loudest level) no more than gap_ms apart; its pitch comes from the mean spacing
// of its inner edges, two to a period. Clicks of fewer than four edges are left out.
std::vector<Note> speaker_notes(const Wav& wav, double gap_ms = 4.5);

}  // namespace testing_support
