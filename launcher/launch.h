#pragma once
// What snapfit does before its session: set up the player's folder, make the caller's file names
// absolute, and move to the folder the session plays in — the player's own, or for a replay
// (--keys) a scratch copy, so that a replay never changes the player's scores.
#include <functional>
#include <string>

#include "platform/host/host_options.h"

namespace launcher {

// Runs play in the session's folder; gives play's status, or 1 with a message on stderr when the
// folder cannot be set up, which tell (if any) also gets, for a player without a terminal.
int launch(pc::HostOptions opts, const std::function<int(const pc::HostOptions&)>& play,
           const std::function<void(const pc::HostOptions&, const std::string&)>& tell = {});

}  // namespace launcher
