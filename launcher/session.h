#pragma once
// The session: the title, then the game, then the game again, on one host in one process. The
// flow is the launcher's; the programs stay as they are and never learn they are in a session.
// Each host runs programs through a ProgramRunner of its own.
#include "platform/program.h"

namespace launcher {

// How one program run ended.
struct ProgramEnd {
    int status = 0;          // the program's exit status
    bool user_quit = false;  // Esc, a window close or SIGINT/SIGTERM ended it (the platform says so)
    bool stopped = false;    // the host stopped it (--until: status 3), or a host error
};

// A host that runs programs one after another on the same window, audio device and session clock.
class ProgramRunner {
  public:
    virtual ~ProgramRunner() = default;
    // Runs one program on a freshly reset PC, library and program state.
    virtual ProgramEnd run_program(const pc::ProgramInfo& info) = 0;
};

// The session's flow: title (unless skip_title); the title ends with "P" -> the game; a user quit ends the
// session with 0; the game ending any other way -> the game again, at its entry. Returns the exit status.
int run_session(ProgramRunner& runner, bool skip_title);

// The two programs, as one executable links them.
const pc::ProgramInfo& title_program();
const pc::ProgramInfo& game_program();

}  // namespace launcher
