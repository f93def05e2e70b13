// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The computer player: it plans one key at a time and lets the steering loop carry it out, so
// it plays by a person's rules and on the same clock.
#include "game/game.h"
#include "game/game_state.h"
#include "game/messages.h"
#include "library/input/input.h"

namespace game {

namespace {

using lib::key_down, lib::key_left, lib::key_right, lib::key_space, lib::key_up;

// Each press returns false once the clock has run out: the turn then ends at once.
bool press(uint16_t key) {
    planned_key() = static_cast<int16_t>(key);
    return steer_piece() != 0;
}

template <typename Condition>
bool press_while(uint16_t key, Condition holds) {
    while (holds())
        if (!press(key)) return false;
    return true;
}

// Visits a zone when the piece needs that turn, but decides wrongly one time in five.
bool wants_visit(const FlipZone& zone) {
    const bool needed = (state().flip_flags & zone.turn) != 0;
    const bool wrong = lib::random(5) == 0;
    return needed != wrong;
}

// Plans until the piece is placed (true) or the time is out (false).
bool play_piece() {
    GameState& g = state();
    for (;;) {
        pace_count() = 0;
        pace() = static_cast<int16_t>(60 + lib::random(181));
        if (g.level != 0) {
            if (wants_visit(upper_zone)) {
                const bool reached =
                    g.piece_y > upper_zone.visit_y
                        ? press_while(key_up, [&] { return g.piece_y > upper_zone.visit_y; })
                        : press_while(key_down, [&] { return g.piece_y < upper_zone.visit_y; });
                if (!reached || !press(key_space)) return false;
            }
            if (wants_visit(lower_zone)) {
                if (!press_while(key_down, [&] { return g.piece_y < lower_zone.visit_y; })) return false;
                if (!press(key_space)) return false;
            }
        }
        if (!press_while(key_right, [&] { return g.piece_x < g.target_x; }) ||
            !press_while(key_left, [&] { return g.piece_x > g.target_x; }) ||
            !press_while(key_down, [&] { return g.piece_y < g.target_y; }) ||
            !press_while(key_up, [&] { return g.piece_y > g.target_y; }) || !press(key_space))
            return false;
        if (g.flip_flags == 0) return true;
        // A wrong drop: back to the flip-zone column in steps of 2, which never meet the
        // left bound (a step of 3 from column 2 would be refused for ever).
        g.step_x = 2;
        if (!press_while(key_left, [&] { return g.piece_x > 1; })) return false;
        g.step_x = 3;
    }
}

}  // namespace

void computer_turn() {
    GameState& g = state();
    do {
        launch_piece();
        g.step_x = 3;
        g.step_y = 10;
        if (!play_piece()) return;
    } while (g.pieces_left != 0);
    show_message(messages::you_did_it, 1);
}

}  // namespace game
