// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The message panel: a box over the top left corner that names the player, types a two-line
// message with clicks, may flash it, waits for SPACE and gives the screen back as it was.
#include <cstring>

#include "game/game.h"
#include "game/game_state.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/sound/sound.h"

namespace game {

namespace {
constexpr int16_t panel_width = 40, panel_height = 74;
constexpr int16_t first_line_y = 24, second_line_y = 45, prompt_y = 65;
// A computer player's panel goes on by itself after this many polls.
constexpr int16_t computer_panel_pace = 2000;

void draw_pair(const char* first, const char* second) {
    lib::draw_text_centred(first_line_y, first);
    lib::draw_text_centred(second_line_y, second);
}
}  // namespace

void show_message(const char* first, int16_t flashing) {
    const GameState& g = state();
    lib::fill_box(0, 0, panel_width, panel_height, 0xFF, scratch(), panel_box());
    set_text_style(0, 0xFFFF, 1);
    lib::TextStyle& ts = lib::text_style();
    lib::draw_text(2, 3, player_name(g.current_player));
    // The second line starts right after the first one's terminating zero.
    const int16_t n = lib::draw_text_centred(first_line_y, first);
    const char* second = first + n + 1;
    lib::draw_text_centred(second_line_y, second);

    ts.foreground = 0;
    ts.double_height = 0;
    lib::draw_text_centred(prompt_y, "SPACE BAR to play.");
    ts.double_height = 1;
    lib::long_delay(1);

    ts.foreground = 0xAAAA;
    lib::type_text_centred(first_line_y, first);
    lib::type_text_centred(second_line_y, second);
    if (flashing != 0) {
        for (int i = 0; i < 8; ++i) {
            ts.foreground ^= 0xAAAA;
            draw_pair(first, second);
            lib::beep(583, 1, 1500, 1500);
        }
    }

    pace() = computer_panel_pace;
    planned_key() = lib::key_space;
    while (lib::wait_input() != lib::key_space) {
    }
    lib::put_bitmap(0, 0, scratch());
    ts.double_height = 0;
}

}  // namespace game
