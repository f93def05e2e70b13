#pragma once
// snapfit's replay commands: --replays lists the player's replays, --watch plays one in the window,
// --verify plays one headless and says whether it gives what its header says.
#include <optional>
#include <string>
#include <vector>

#include "launcher/replays.h"

namespace host {

// What playing a replay gave, and whether that is what its header says.
struct Verdict {
    launcher::ReplayHeader header;        // what the file says
    std::vector<pc::MatchReport> played;  // what the game showed when the replay was played
    bool game_ended = false;              // the game ended within the replay (not cut short)
    std::string mismatch;                 // empty when verified
};

// Plays the replay headless at full speed on the game alone, in the folder the caller is in (a
// scratch folder). False with a message when the file cannot be played at all.
bool verify_replay(const std::string& file, Verdict& out, std::string& error);

// The one line --verify prints, and the same as one JSON object.
std::string verdict_line(const Verdict& v);
std::string verdict_json(const std::string& file, const Verdict& v);

// Handles --replays, --watch and --verify when argv holds one; returns the exit status, or
// nothing when argv is a session's command line. --watch rewrites args into that command line.
std::optional<int> replay_command(std::vector<std::string>& args);

}  // namespace host
