// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Verifying a replay: the game alone plays its keys headless at full speed, and what the game
// showed is held against what the replay's header says. The desktop's snapfit --verify and the
// WebAssembly build's verifier share it, so both print the same line and end with the same
// status (docs/verdict.md).
#include <string>
#include <vector>

#include "launcher/replays.h"

namespace entry {

// What --verify ends with.
enum VerifyStatus : int {
    verified = 0,      // the replay gives what its header says
    differs = 1,       // it does not (or its game does not end)
    not_a_replay = 2,  // nothing was played: no replay, longer than any game, or a bad command line
    unfinished = 3,    // the verification did not finish (a signal, an error of its own): no verdict
};

// What playing a replay gave, and whether that is what its header says.
struct Verdict {
    launcher::ReplayHeader header;        // what the file says
    std::vector<pc::MatchReport> played;  // what the game showed when the replay was played
    bool game_ended = false;              // the game ended within the replay (not cut short)
    std::string mismatch;                 // empty when verified
    VerifyStatus status = unfinished;     // what --verify ends with
};

// Reads the replay once (a regular file only), refuses one that is no replay or whose keys go on
// later than any game can last, then plays it in the folder the caller is in (a scratch folder:
// the game may save scores there). The game plays the bytes that were read, written to copy
// first when copy is given, else the file itself. False with a message when nothing was played:
// the file is refused (status not_a_replay) or the verification could not run (unfinished).
bool verify_replay(const std::string& file, Verdict& out, std::string& error, const std::string& copy = {});

// The one line --verify prints, and the same as one JSON object. Both say only what the game
// gave, never what the header claims.
std::string verdict_line(const Verdict& v);
std::string verdict_json(const std::string& file, const Verdict& v);

// Verifies file, prints the line or the JSON on stdout (messages on stderr), naming it `shown`,
// and gives the exit status.
int report_verdict(const std::string& file, const std::string& shown, bool json,
                   const std::string& copy = {});

// text with the bytes that would not show as themselves written out ("\t", "\x01", "\\"), so
// that a quoted text shows what it holds.
std::string visible(const std::string& text);

}  // namespace entry
