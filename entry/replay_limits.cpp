// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/replay_limits.h"

#include <algorithm>

#include "library/sound/tunes.h"
#include "pc/costs.h"

namespace entry {

namespace {

// The game's own figures (game/: the entry, the clock, the pieces, the turn end).
constexpr uint64_t polls_per_second = 500;
constexpr uint64_t most_turns = 6;  // two players, three puzzles each
constexpr uint64_t most_players = 2;
constexpr uint64_t match_end_places = 3;  // the result panel, the score table, the play-again screen
constexpr uint64_t wrong_drop_charge = 150;
constexpr uint64_t wrong_tune_step_delay = 300;
constexpr uint64_t fit_tune_step_delay = 100;

struct Level {
    int number;
    uint64_t pieces;      // a puzzle's
    uint64_t time_limit;  // seconds a player's clock holds for the match; 0: no clock
};
constexpr Level levels[] = {{1, 3, 0}, {2, 3, 360}, {3, 5, 180}};

uint64_t tune_ms(const lib::Tune& tune, uint64_t step_delay) {
    return lib::tune_steps(tune) * step_delay * pc::default_costs.delay_pass_us / 1000;
}

// The longest a clock second can take: the clock counts polls, and an action charges it polls, so
// a second ends at the latest with the action that takes it below nothing. The wrong drop costs
// the most time for what it charges: three fit in a second, the fourth ends it.
uint64_t longest_clock_second_ms() {
    const uint64_t poll_ms = pc::default_costs.poll_us / 1000;
    const uint64_t drops = polls_per_second / (wrong_drop_charge + 1) + 1;
    return std::max<uint64_t>(1000,
                              drops * (tune_ms(lib::wrong_tune, wrong_tune_step_delay) + poll_ms) + poll_ms);
}

MatchBound bound_of(const Level& level) {
    MatchBound b;
    b.level = level.number;
    // Each turn waits on a person at its panel and at the puzzle's last panel; a piece waits on a
    // person only where no clock runs.
    const uint64_t piece_places = level.time_limit == 0 ? level.pieces : 0;
    b.places = most_turns * (2 + piece_places) + match_end_places;
    if (level.time_limit > 0) {
        // Steering ends when the clock goes from 0 to -1; the pieces' fit tunes are charged nothing.
        b.clocked_ms = most_players * (level.time_limit + 1) * longest_clock_second_ms() +
                       most_turns * level.pieces * tune_ms(lib::fit_tune, fit_tune_step_delay);
    }
    b.ms = b.places * place_ms + b.clocked_ms;
    return b;
}

}  // namespace

MatchBound longest_match() {
    MatchBound longest;
    for (const Level& level : levels) {
        const MatchBound b = bound_of(level);
        if (b.ms > longest.ms) longest = b;
    }
    return longest;
}

bool add_ms(uint64_t a, uint64_t b, uint64_t& sum) {
    if (a > UINT64_MAX - b) return false;
    sum = a + b;
    return true;
}

uint64_t longest_game_ms(size_t matches) {
    const uint64_t match = longest_match().ms;
    if (matches > 0 && match > (UINT64_MAX - place_ms) / matches) return UINT64_MAX;
    return place_ms + matches * match;
}

}  // namespace entry
