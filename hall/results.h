// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The results of a replay as JSON (the API shows them so, the verifier hands them over so and
// the database keeps them so), and the entries they give the tables.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "hall/store.h"

namespace hall {

nlohmann::json results_json(const Results& r);
// False when the JSON does not hold results.
bool results_of(const nlohmann::json& j, Results& out);

nlohmann::json entry_json(const Entry& e, int64_t place);

// A replay's players as its row keeps them (a JSON array), and back.
std::string players_text(const std::vector<std::string>& players);
std::vector<std::string> players_of(const std::string& text);

// What a verdict writes into its replay's row besides its state and reason: the players the game
// showed (a verified replay's; a refused one keeps its header's: none) and the results as JSON
// (none when the game did not play it through).
struct RecordedOutcome {
    std::optional<std::string> players;
    std::optional<std::string> results;
};
RecordedOutcome recorded(const Outcome& o);

// The entries a replay's results give: every person's score above 0 in every match, as the
// game itself would offer it to its table. The rating is the one-player rating's word, or a
// two-player match's standing.
std::vector<Entry> ranked_entries(int64_t replay_id, const Results& r, int64_t received_ms);

// Whether the game could have shown this name for a person: what its name field takes (up to
// 8 letters and digits) or a computer player's name.
bool game_could_show(const std::string& name);
bool game_could_type(const std::string& name);

// The time now, in milliseconds of Unix time.
int64_t unix_ms();
// "2026-01-01T12:00:00Z"
std::string utc_time(int64_t unix_ms);

// JSON text that is valid whatever bytes the strings hold (invalid UTF-8 is replaced).
std::string json_text(const nlohmann::json& j);

}  // namespace hall
