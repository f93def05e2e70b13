// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The launcher's half of the composition root: the whole session on the host the options pick.
#include <string>

#include "entry/session.h"
#include "hosts/core/host_options.h"

namespace entry {

// Runs the session (title, then the game and the game again) and returns its exit status.
// Messages name the launcher. after_game sees every run of the game as it ends.
int session_main(const host::HostOptions& opts, const host::GameEnded& after_game = {});

// A session that could not start is said in a message box too, when it was to have a window.
void tell_player(const host::HostOptions& opts, const std::string& message);

}  // namespace entry
