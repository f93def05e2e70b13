// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The session: the title, then the game, then the game again, on one host in one process. The
// flow stands above the hosts, which only run programs (each through a host::ProgramRunner of its
// own); the programs stay as they are and never learn they are in a session.
#include <functional>

#include "hosts/core/program.h"

namespace entry {

using host::ProgramEnd;
using host::ProgramRunner;

// The session's flow: title (unless skip_title); the title ends with "P" -> the game; a user quit ends the
// session with 0; the game ending any other way -> the game again, at its entry, unless the runner has
// no input left for it (then 0). Returns the exit status.
// after_game, when given, is shown every run of the game as it ends (the launcher keeps replays so);
// what it says the player is to be told goes to the runner's tell_player.
using host::GameEnded;
int run_session(ProgramRunner& runner, bool skip_title, const GameEnded& after_game = {});

// The two programs, as one executable links them.
const host::ProgramInfo& title_program();
const host::ProgramInfo& game_program();

}  // namespace entry
