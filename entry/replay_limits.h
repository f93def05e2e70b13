// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// How long a game can last, from the game's own limits; so how late a replay's last key may come,
// and how much virtual time its verification may take. docs/verdict.md gives the derivation.
#include <cstddef>
#include <cstdint>

namespace entry {

// What the game leaves unbounded: a person's time at one place where it waits for them (a panel,
// a piece at level 1, the score table, the play-again screen, the entry), with what the game does
// there by itself, which takes seconds.
inline constexpr uint64_t place_ms = 10 * 60 * 1000;

// The longest a match can last; its figures (docs/verdict.md).
struct MatchBound {
    int level = 0;            // the level that gives the longest match
    uint64_t places = 0;      // places where that match may wait on a person
    uint64_t clocked_ms = 0;  // what its clocks let the players' own actions take
    uint64_t ms = 0;          // places * place_ms + clocked_ms
};
MatchBound longest_match();

// The longest a game of `matches` matches can last from its start: the start-up and the entry
// (one place), then each match. Saturates at UINT64_MAX.
uint64_t longest_game_ms(size_t matches);

// How long the game is played past a replay's last key at most: by then a game has ended or waits
// for a person who will not come.
inline constexpr uint64_t after_last_key_ms = place_ms;

// a + b, or nothing when the sum does not fit.
bool add_ms(uint64_t a, uint64_t b, uint64_t& sum);

}  // namespace entry
