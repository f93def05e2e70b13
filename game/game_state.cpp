// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "game/game_state.h"

#include <cstring>

#include "game/game.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"

namespace game {

namespace {
GameState g_state;

// Copies eight bytes whatever the text, so a shorter name must be padded with blanks, as "ELECTRO
// " is; the ninth byte is the closing zero.
void set_text(std::array<char, 9>& field, const char* text) {
    std::memcpy(field.data(), text, 8);
    field[8] = '\0';
}
}  // namespace

GameState::GameState() {
    set_text(players[0].computer_name, "LI'L BIT");
    set_text(players[1].computer_name, "ELECTRO ");
    set_text(players[0].name, "        ");
    set_text(players[1].name, "        ");
    set_text(players_label, "PLAYERS:");
}

GameState& state() {
    return g_state;
}

void reset_game() {
    // The constructor runs again here, so the names and label return along with defaults such as
    // 500 clock polls.
    g_state = GameState{};
    reset_high_scores();
    reset_player_entry();
    lib::reset_arena();
    lib::arena().limit = lib::game_load_limit;
    lib::reset_graphics();
    lib::reset_input_state();
    lib::reset_tune_player();
    lib::reset_timer_state();
}

const char* player_name(int i) {
    if (i == 2) return g_state.players_label.data();
    // Index 2 is answered above, since the mask would turn it into player 0; the mask keeps other
    // values inside the two slots.
    return g_state.players[static_cast<size_t>(i) & 1].name.data();
}

}  // namespace game
