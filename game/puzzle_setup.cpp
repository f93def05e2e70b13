// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A fresh puzzle: the screen, which shapes go in which slots, the launch order, the pieces'
// pictures and the current player's clock.
#include "game/game.h"
#include "game/game_state.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"

namespace game {

namespace {
// The launch chute's frame: a double rule down each side of the top left 80 pixels.
constexpr int16_t chute_rules[] = {0, 2, 3, 76, 77, 79};
constexpr int16_t chute_bottom = 92;
}  // namespace

void setup_puzzle() {
    GameState& g = state();
    lib::ArenaState& a = lib::arena();
    g.pieces_total = g.pieces_left = g.level == 2 ? 5 : 3;
    lib::shuffle(61, g.shape_order.data());
    lib::shuffle(9, g.slot_of.data());
    lib::shuffle(static_cast<uint16_t>(g.pieces_left), g.launch_order.data());

    a.top = a.mark;
    const lib::Bitmap board(lib::load_game_picture(lib::entries::board));
    lib::graphics_setup();
    lib::put_bitmap(20, 41, board);
    if (g.level != 0) lib::put_bitmap(0, 93, g.zone_picture);
    // The board and each slot picture are only drawn, so each reuses the space of the last.
    for (int i = 0; i < g.pieces_left; ++i) {
        a.top = a.mark;
        const lib::Bitmap slot(lib::load_game_picture(lib::entries::slot(g.shape_order[i])));
        const uint8_t s = g.slot_of[static_cast<size_t>(i)];
        lib::put_bitmap(slot_x[s], slot_y[s], slot);
    }

    lib::line_style().line_colour = 0xFFFF;
    for (const int16_t x : chute_rules) lib::draw_vline(x, 0, chute_bottom);

    set_text_style(0xFFFF, 0, 0);
    lib::draw_text(62, 32, "puzzle #");
    lib::draw_char(78, 32, static_cast<uint8_t>('0' + 1 + g.turns_played / g.player_count));

    a.top = a.mark;
    for (int i = 0; i < g.pieces_left; ++i)
        g.piece_bitmaps[static_cast<size_t>(i)] =
            lib::Bitmap(lib::load_game_picture(lib::entries::piece(g.shape_order[i])));

    g.clock_seconds = g.players[static_cast<size_t>(g.current_player)].seconds_left;
    // The first poll of the turn draws the clock and takes its first second.
    g.clock_polls = 1;
    g.pieces_placed = 0;
}

}  // namespace game
