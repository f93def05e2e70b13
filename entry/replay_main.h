// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// snapfit's replay commands: --replays lists the player's replays, --watch plays one in the window,
// --verify plays one headless and says whether it gives what its header says, --submit sends one
// to a hall of fame.
#include <optional>
#include <string>
#include <vector>

namespace entry {

// Handles --replays, --watch, --verify and --submit when args hold one; returns the exit status, or
// nothing when args are a session's command line. --watch rewrites args into that command line.
std::optional<int> replay_command(std::vector<std::string>& args);
// The lines snapfit --help adds for the replay commands.
const char* replay_help();

}  // namespace entry
