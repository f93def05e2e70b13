// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "game/game.h"
#include "game/game_state.h"
#include "game/messages.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/input/input_state.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"
#include "pc/machine.h"

namespace game {

void load_game_pictures() {
    GameState& g = state();
    g.composite = lib::Bitmap(lib::arena_alloc(lib::sprite_buffer_size));
    g.saved_background = lib::Bitmap(lib::arena_alloc(lib::sprite_buffer_size));
    g.zone_picture = lib::Bitmap(lib::load_game_picture(lib::entries::zone_strip));
    g.entry_picture = lib::Bitmap(lib::load_game_picture(lib::entries::entry_picture));
    // Both sprite buffers and both pictures now lie below the mark; the record keeps pointing at
    // them while pieces are drawn.
    lib::arena().mark = lib::arena().top;
}

void open_game_resources() {
    lib::resource_open(lib::entries::game_data_file);
    lib::arena().mark = lib::arena().top;
}

bool joystick_on() {
    return lib::input_state().joystick_enabled != 0;
}

void start_game() {
    reset_game();
    game_main();
}

// The data file is opened before the pictures are loaded from it. The turn loop has no exit of its
// own: the program ends inside a call, as through quit_game.
void game_main() {
    lib::set_video_mode(2);
    lib::calibrate_slowdown();
    open_game_resources();
    lib::read_ticks();
    lib::graphics_setup();
    load_game_pictures();
    enter_players();
    setup_puzzle();
    for (;;) {
        play_turn();
        end_turn();
    }
}

void play_turn() {
    GameState& g = state();
    // Every turn reseeds from the BIOS clock.
    lib::read_ticks();
    // Set before the panel opens, because its wait for SPACE already polls the input record that
    // holds this flag.
    human_turn() = g.players[static_cast<size_t>(g.current_player)].human;
    // At level 0 clock_tick returns at once, so there is no clock to warn about.
    show_message(g.level == 0 ? messages::do_your_best : messages::watch_the_clock, 0);
    if (human_turn() != 0)
        launch_piece();
    else
        computer_turn();
    // With two players, 0 becomes 1, and 1 becomes 2 and wraps to 0, so end_turn already sees the
    // next player; a lone player keeps index 0.
    if (g.player_count == 2) {
        g.current_player = static_cast<int16_t>(g.current_player + 1);
        if (g.current_player == g.player_count) g.current_player = 0;
    }
}

void quit_game() {
    lib::speaker_off();
    lib::set_video_mode(2);
    lib::resource_close();
    lib::unhook_timer();
    // This call does not come back, so the sound, file and timer are dealt with first.
    pc::machine().dos_exit(0);
}

}  // namespace game
