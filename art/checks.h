// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The rules the pictures must keep for the game to be playable and the title to look clean,
// beyond the sizes and memory limits that dbtool verify checks by itself. Each check returns
// one line for every fault it finds; an empty list means the pictures keep the rule.
#include <string>
#include <vector>

#include "art/art.h"

namespace art {

// Two pictures "look different" when at least this many pixels differ: a mark of a few
// pixels is enough to tell them apart at a glance, a stray pixel is not.
inline constexpr int min_visible_difference = 24;

// The game data file's entries as the programs load them (VAR_OZOR.DB, entry 0 first):
// pieces solid and one figure; every piece unlike itself turned over, mirrored or both, and
// unlike every other piece in every orientation; each slot the board's plate with the
// piece's outline as a hole; the board and the flip-zone strip reaching the screen edges;
// the name-entry picture beside its text; the title pictures on the screen and clear of one
// another, the sliding figures leaving no trail and never hiding each other in any frame, the
// dance poses the size of the figures at rest; the fitting demonstration's three slots each
// holding a silhouette.
std::vector<std::string> check_game_data(const std::vector<Entry>& entries);

// The high-score picture (entry 0 of QOB_ZANH.DB): a full screen, plain where the table goes.
std::vector<std::string> check_score_picture(const Entry& picture);

}  // namespace art
