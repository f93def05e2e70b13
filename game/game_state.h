// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The game's one global record: players, match, puzzle, the piece in play, the clock and the
// computer player's pace. Every part of the game reads and writes it directly.
#include <array>
#include <cstddef>
#include <cstdint>

#include "library/graphics/bitmap.h"
#include "library/graphics/text.h"
#include "library/input/input_state.h"
#include "library/resource/resource.h"

namespace game {

struct PlayerSlot {
    uint8_t playing = 0;
    uint8_t human = 0;
    int16_t seconds_left = 0;
    std::array<char, 9> computer_name{};
    std::array<char, 9> name{};
};

struct GameState {
    // The arena's top and mark live with the arena itself (lib::arena()).
    lib::Bitmap composite;
    lib::Bitmap saved_background;
    lib::Bitmap zone_picture;
    lib::Bitmap entry_picture;
    std::array<PlayerSlot, 2> players{};
    // "PLAYERS:", the name player_name(2) gives when current_player is 2.
    std::array<char, 9> players_label{};
    int16_t player_count = 0;
    int16_t current_player = 0;
    int16_t pieces_left = 0;
    int16_t pieces_total = 0;
    int16_t piece_x = 0;
    int16_t piece_y = 0;
    int16_t target_x = 0;
    int16_t target_y = 0;
    int16_t step_x = 0;
    int16_t step_y = 0;
    uint16_t flip_flags = 0;  // flip_upside_down | flip_mirrored: the turns the piece still needs
    int16_t pieces_placed = 0;
    int16_t time_limit = 1;
    int16_t turns_total = 3;
    int16_t turns_played = 0;
    int16_t level = 0;
    int16_t clock_seconds = 0;
    int16_t clock_polls = 500;
    int16_t idle_countdown = 0;
    std::array<uint8_t, 61> shape_order{};
    std::array<uint8_t, 9> slot_of{};
    std::array<uint8_t, 5> launch_order{};
    std::array<lib::Bitmap, 5> piece_bitmaps{};
    lib::Bitmap piece_bitmap;

    GameState();
};

// Left edge (bytes) and top line of slots 0 to 8.
inline constexpr std::array<uint8_t, 9> slot_x = {22, 41, 61, 22, 41, 61, 22, 41, 61};
inline constexpr std::array<uint8_t, 9> slot_y = {44, 44, 44, 95, 95, 95, 146, 146, 146};

// The bits of flip_flags.
inline constexpr uint16_t flip_upside_down = 1;
inline constexpr uint16_t flip_mirrored = 2;

// The two flip zones below the chute, in the columns piece_x 0 to flip_column_last.
struct FlipZone {
    uint16_t turn;            // the flip_flags bit that SPACE here toggles
    int16_t first_y, last_y;  // the piece's lines inside the zone
    int16_t outline_top;      // the frame that flashes after a turn
    uint16_t beep_divisor;
    int16_t visit_y;  // the line the computer player turns a piece on
};
inline constexpr int16_t flip_column_last = 9;
inline constexpr FlipZone upper_zone{.turn = flip_upside_down,
                                     .first_y = 84,
                                     .last_y = 109,
                                     .outline_top = 93,
                                     .beep_divisor = 880,
                                     .visit_y = 93};
// Its last line lies below the lowest line a piece can reach (149).
inline constexpr FlipZone lower_zone{.turn = flip_mirrored,
                                     .first_y = 137,
                                     .last_y = 162,
                                     .outline_top = 146,
                                     .beep_divisor = 440,
                                     .visit_y = 140};

GameState& state();

// The computer player's controls live in the input record, where the polls use them.
inline int16_t& human_turn() {
    return lib::input_state().human_turn;
}
inline int16_t& planned_key() {
    return lib::input_state().planned_key;
}
inline int16_t& pace() {
    return lib::input_state().pace;
}
inline int16_t& pace_count() {
    return lib::input_state().pace_count;
}

// The whole text style at once; the game never uses the toggles.
inline void set_text_style(uint16_t foreground, uint16_t background, uint16_t double_height) {
    lib::text_style() = lib::TextStyle{foreground, background, 0, 0, double_height};
}

// Fixed work areas at the top of the arena, never handed out by arena_alloc (reset_game sets
// the arena's limit below them): the panel saves the screen under it in scratch (also the
// sprites' work record), and panel_box is the panel.
inline constexpr uint16_t scratch_offset = lib::game_load_limit;
inline constexpr uint16_t panel_box_offset = 25000;
inline constexpr uint16_t work_area_size = 5000;
inline lib::Bitmap scratch() {
    return lib::Bitmap(lib::arena().bytes.data() + scratch_offset);
}
inline lib::Bitmap panel_box() {
    return lib::Bitmap(lib::arena().bytes.data() + panel_box_offset);
}

// A fresh record and fresh library state, as at program start.
void reset_game();

// The name shown for player index i (0, 1, or 2 for "PLAYERS:").
const char* player_name(int i);

}  // namespace game
