// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// After every turn: count it, pass over a player who is out of time, and either set up the next
// puzzle or show the match's result, the score table and the play-again screen.
#include <array>
#include <cstring>
#include <string>

#include "game/game.h"
#include "game/game_state.h"
#include "game/messages.h"
#include "pc/machine.h"

namespace game {

namespace {

// The one-player ratings at levels 2 and 3, each a message pair padded to 27 bytes.
constexpr size_t rating_size = 27;
constexpr std::array<std::array<char, rating_size>, 5> ratings = {{
    {"You have a\0Champion Score!"},
    {"You have a\0Master Score!"},
    {"You have an\0Expert Score!"},
    {"You have a\0Novice Score!"},
    {"You have a\0Beginner Score!"},
}};

bool anyone_playing() {
    const GameState& g = state();
    return g.players[0].playing == 1 || g.players[1].playing == 1;
}

// Each returns the message pair it showed (nullptr: none).
const char* one_player_result() {
    const GameState& g = state();
    if (g.level == 0) {
        show_message(messages::champion, 1);
        return messages::champion;
    }
    const int16_t t = g.players[static_cast<size_t>(g.current_player)].seconds_left;
    if (t < 1) return nullptr;
    size_t index = static_cast<size_t>((g.time_limit - t) / 60 * g.level);
    // Level 2 finished with 300 to 359 seconds used reaches index 5, past the table's end: the
    // lowest rating serves there.
    if (index >= ratings.size()) index = ratings.size() - 1;
    show_message(ratings[index].data(), 1);
    return ratings[index].data();
}

const char* two_player_result() {
    GameState& g = state();
    const PlayerSlot& p1 = g.players[0];
    const PlayerSlot& p2 = g.players[1];
    if (p1.seconds_left == p2.seconds_left) {
        const int16_t current = g.current_player;
        // Index 2 names both players: "PLAYERS:".
        g.current_player = 2;
        const char* pair = p1.seconds_left > 0 ? messages::tie_game : messages::both_lose;
        show_message(pair, p1.seconds_left > 0 ? 1 : 0);
        g.current_player = current;
        return pair;
    }
    const int16_t winner = p2.seconds_left < p1.seconds_left ? 0 : 1;
    const PlayerSlot& w = g.players[static_cast<size_t>(winner)];
    g.current_player = winner;
    human_turn() = w.human;
    g.clock_polls = 500;
    g.clock_seconds = w.seconds_left;
    show_clock();
    show_message(messages::fastest, 1);
    return messages::fastest;
}

std::string trimmed(const std::array<char, 9>& field) {
    std::string s(field.data(), strnlen(field.data(), field.size()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Tells the host what the players saw: the replay's header keeps it. Nothing reads it back.
void report_result(uint64_t at_ms, const char* pair) {
    const GameState& g = state();
    pc::MatchReport r;
    r.at_ms = at_ms;
    r.level = g.level + 1;
    // One player is the one entered, who may stand in the second slot (current_player stays
    // on that slot all match); two are both.
    const int16_t first = g.player_count == 1 ? g.current_player : 0;
    for (int16_t i = first; i < first + g.player_count; ++i) {
        const PlayerSlot& p = g.players[static_cast<size_t>(i)];
        r.players.push_back({trimmed(p.name), p.human != 0, p.seconds_left, offered_score(i)});
    }
    if (pair != nullptr) r.result = std::string(pair) + " " + (pair + std::strlen(pair) + 1);
    if (pair == messages::fastest) r.winner = trimmed(g.players[static_cast<size_t>(g.current_player)].name);
    pc::machine().report_match(std::move(r));
}

}  // namespace

void end_turn() {
    GameState& g = state();
    g.turns_played = static_cast<int16_t>(g.turns_played + 1);
    if (g.turns_played != g.turns_total && anyone_playing()) {
        bool match_over = false;
        if (g.players[static_cast<size_t>(g.current_player)].playing == 0) {
            // The passed-over turn counts as played.
            g.current_player = static_cast<int16_t>(g.current_player ^ 1);
            g.turns_played = static_cast<int16_t>(g.turns_played + 1);
            match_over = g.turns_played == g.turns_total;
        }
        if (!match_over) {
            setup_puzzle();
            return;
        }
    }
    const uint64_t result_ms = pc::machine().now_ms();
    // A hint for a host whose player could leave while the result waits for its key: the scores
    // are saved only after it. Both slots, as the table saves them: a lone player may be in the second.
    int scores = 0;
    for (int16_t i = 0; i < 2; ++i) scores += offered_score(i) > 0 ? 1 : 0;
    if (scores > 0) pc::machine().report_scores_due(scores);
    report_result(result_ms, g.player_count == 1 ? one_player_result() : two_player_result());
    show_scores();
    play_again();
}

}  // namespace game
