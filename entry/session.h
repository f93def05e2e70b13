#pragma once
// The session: the title, then the game, then the game again, on one host in one process. The
// flow stands above the hosts, which only run programs (each through a pc::ProgramRunner of its
// own); the programs stay as they are and never learn they are in a session.
#include <functional>

#include "platform/program.h"

namespace entry {

using pc::ProgramEnd;
using pc::ProgramRunner;

// The session's flow: title (unless skip_title); the title ends with "P" -> the game; a user quit ends the
// session with 0; the game ending any other way -> the game again, at its entry. Returns the exit status.
// after_game, when given, is shown every run of the game as it ends (the launcher keeps replays so).
using pc::GameEnded;
int run_session(ProgramRunner& runner, bool skip_title, const GameEnded& after_game = {});

// The two programs, as one executable links them.
const pc::ProgramInfo& title_program();
const pc::ProgramInfo& game_program();

}  // namespace entry
