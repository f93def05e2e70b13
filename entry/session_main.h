#pragma once
// The launcher's half of the composition root: the whole session on the host the options pick.
#include "launcher/session.h"
#include "platform/host/host_options.h"

namespace host {

// Runs the session (title, then the game and the game again) and returns its exit status.
// Messages name the launcher. after_game sees every run of the game as it ends.
int session_main(const pc::HostOptions& opts, const launcher::GameEnded& after_game = {});

}  // namespace host
