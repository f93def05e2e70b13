// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The match clock: counted in polls of the steering loop, 500 to a second, shown as m:ss.
#include "game/game.h"
#include "game/game_state.h"
#include "library/graphics/graphics.h"

namespace game {

void clock_tick() {
    GameState& g = state();
    if (g.level == 0) return;
    g.clock_polls = static_cast<int16_t>(g.clock_polls - 1);
    if (g.clock_polls > 0) return;
    // Kept on purpose: the display shows the count before this second goes, so it lags by one:
    // 0:01 stays up through the last second, and 0:00 comes only as the time runs out.
    show_clock();
    // Kept on purpose: a charge bigger than what was left of the second lets only this one
    // second pass.
    g.clock_polls = 500;
    g.clock_seconds = static_cast<int16_t>(g.clock_seconds - 1);
    g.players[static_cast<size_t>(g.current_player)].seconds_left = g.clock_seconds;
}

void show_clock() {
    const GameState& g = state();
    // The last half minute shows in colour 2.
    set_text_style(g.clock_seconds < 31 ? 0xAAAA : 0xFFFF, 0, 1);
    const int16_t minutes = static_cast<int16_t>(g.clock_seconds / 60);
    const int16_t seconds = static_cast<int16_t>(g.clock_seconds % 60);
    lib::draw_char(46, 15, static_cast<uint8_t>('0' + minutes));
    lib::draw_char(48, 15, ':');
    lib::draw_char(50, 15, static_cast<uint8_t>('0' + seconds / 10));
    lib::draw_char(52, 15, static_cast<uint8_t>('0' + seconds % 10));
}

}  // namespace game
