// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The page's replays, made and kept as the desktop makes and keeps them: the same file, the same
// name, the same places. Its exports (snapfit_replays_tidy, snapfit_check_replay) are the page's.
#include "hosts/core/program.h"

namespace entry {

// A game a person played: its replay goes to the page (a game without a person leaves none).
// Returns what the player is to be told when it could not.
std::string keep_page_replay(const host::ProgramEnd& game);

}  // namespace entry
