// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Verifying a replay: the game alone plays its keys headless at full speed, and what the game
// showed is held against what the replay's header says. The desktop's snapfit --verify and the
// WebAssembly build's verifier share it, so both print the same line.
#include <string>
#include <vector>

#include "launcher/replays.h"

namespace entry {

// What playing a replay gave, and whether that is what its header says.
struct Verdict {
    launcher::ReplayHeader header;        // what the file says
    std::vector<pc::MatchReport> played;  // what the game showed when the replay was played
    bool game_ended = false;              // the game ended within the replay (not cut short)
    std::string mismatch;                 // empty when verified
};

// Plays the replay in the folder the caller is in (a scratch folder: the game may save scores
// there). False with a message when the file cannot be played at all.
bool verify_replay(const std::string& file, Verdict& out, std::string& error);

// The one line --verify prints, and the same as one JSON object.
std::string verdict_line(const Verdict& v);
std::string verdict_json(const std::string& file, const Verdict& v);

}  // namespace entry
