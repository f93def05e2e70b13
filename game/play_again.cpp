// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// After a match: the same players and level again, or the end of the program.
#include "game/game.h"
#include "game/game_state.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/resource/resource.h"

namespace game {

void play_again() {
    GameState& g = state();
    // A match that no person played ends the program without asking (the demonstration).
    if (g.players[0].human == 0 && g.players[1].human == 0) quit_game();

    lib::graphics_setup();
    set_text_style(0xFFFF, 0, 1);
    lib::draw_text(1, 40, "IF YOU WOULD LIKE TO PLAY AGAIN, PRESS:");
    lib::draw_text(1, 80, "Y = Same players, same level, new game.");
    lib::draw_text(1, 110, "N = New players, new level, new game.");
    set_text_style(0x5555, 0, 0);
    lib::draw_text(4, 180, "If you are finished playing for now,");
    lib::draw_text(18, 190, "turn off the computer.");

    // The two answers, each in double height: lines 80 to 125.
    const lib::FieldHint hint(1, 80, 39, 46, 'y');
    for (;;) {
        uint16_t key = lib::wait_key();
        if (key >= 'A' && key <= 'Z') key = static_cast<uint16_t>(key + 32);
        lib::input_state().current_key = key;
        if (key == 'n') quit_game();
        if (key == 'y') break;
    }

    lib::resource_close();
    lib::arena().top = 0;
    open_game_resources();
    if (g.player_count == 1) {
        g.players[static_cast<size_t>(g.current_player)].playing = 1;
    } else {
        g.players[0].playing = 1;
        g.players[1].playing = 1;
    }
    g.players[0].seconds_left = g.time_limit;
    g.players[1].seconds_left = g.time_limit;
    g.clock_polls = 500;
    g.turns_played = 0;
    load_game_pictures();
    setup_puzzle();
}

}  // namespace game
