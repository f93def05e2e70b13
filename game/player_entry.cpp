// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Once a run: the players' names (or "C" for a computer player) and the level, on one screen
// with the entry tune going. Left untouched, the entry gives way to a demonstration match.
#include <cstring>

#include "game/game.h"
#include "game/game_state.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/sound/sound.h"

namespace game {

namespace {
constexpr std::array<int16_t, 2> name_field_line = {65, 80};
constexpr int16_t name_field_x = 38, level_field_x = 57, level_field_y = 126;
constexpr int16_t idle_polls = 32000;

// The level field's one character and its terminating zero.
std::array<char, 2> level_text{};

void draw_entry_screen() {
    const GameState& g = state();
    set_text_style(0xFFFF, 0, 0);
    lib::draw_text(20, 41, "Type Name For Player");
    lib::draw_text(21, 100, "C = Computer Player");
    lib::draw_text(21, 126, "Level (1,2 or 3): -");
    lib::put_bitmap(15, 91, g.entry_picture);
    lib::put_bitmap(59, 91, g.entry_picture);
}

void start_demonstration() {
    GameState& g = state();
    for (PlayerSlot& p : g.players) {
        p.name = p.computer_name;
        p.human = 0;
        p.playing = 1;
    }
    g.player_count = 2;
    g.level = static_cast<int16_t>(lib::random(3));
    human_turn() = 0;
}

// 1 when the players were entered; 0 when the entry gave up and the demonstration is set.
bool enter_names() {
    GameState& g = state();
    for (;;) {
        lib::draw_text(26, name_field_line[0], "Name: --------");
        lib::draw_text(26, name_field_line[1], "Name: --------");
        g.player_count = 0;
        for (int16_t i = 0; i < 2; ++i) {
            PlayerSlot& p = g.players[static_cast<size_t>(i)];
            const int16_t r =
                edit_field(name_field_x, name_field_line[static_cast<size_t>(i)], 8, p.name.data());
            if (r == 0) continue;
            if (g.idle_countdown == 0) {
                // Kept on purpose: a field left alone gives up even when player 1 has entered a
                // name; that name is lost to the demonstration.
                start_demonstration();
                return false;
            }
            if (r == 1 && p.name[0] == 'C') {
                std::memcpy(p.name.data(), p.computer_name.data(), 8);
                lib::draw_text(name_field_x, name_field_line[static_cast<size_t>(i)], p.name.data());
                p.human = 0;
            } else {
                p.human = 1;
            }
            g.current_player = i;
            p.playing = 1;
            g.player_count = static_cast<int16_t>(g.player_count + 1);
        }
        if (g.player_count != 0) return true;
    }
}

void enter_level() {
    GameState& g = state();
    for (;;) {
        const int16_t r = edit_field(level_field_x, level_field_y, 1, level_text.data());
        const int16_t n = parse_number(level_text.data());
        if (r != 0 && n >= 1 && n <= 3) {
            g.level = static_cast<int16_t>(n - 1);
            return;
        }
    }
}

}  // namespace

void reset_player_entry() {
    level_text = {};
}

int16_t is_letter(uint16_t ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint16_t>(ch + 32);
    return ch >= 'a' && ch <= 'z' ? 1 : 0;
}

int16_t is_digit(uint16_t ch) {
    return ch >= '0' && ch <= '9' ? 1 : 0;
}

int16_t parse_number(const char* text) {
    const auto c1 = static_cast<uint8_t>(text[0]);
    const auto c2 = static_cast<uint8_t>(text[1]);
    const int16_t d1 = is_digit(c1) != 0 ? static_cast<int16_t>(c1 - '0') : 0;
    if (is_digit(c2) != 0) return static_cast<int16_t>(d1 * 10 + (c2 - '0'));
    return d1;
}

int16_t edit_field(int16_t x, int16_t y, int16_t length, char* text) {
    GameState& g = state();
    // A one-character field is the level's.
    const lib::FieldHint hint(x, y, length, 8, length == 1 ? '1' : 'a');
    int16_t count = 0;
    std::memset(text, ' ', static_cast<size_t>(length));
    g.idle_countdown = idle_polls;
    bool cursor = true;
    for (;;) {
        if (cursor) {
            lib::draw_char(x, y, '>');
            cursor = false;
        }
        lib::tune_step();
        const uint16_t key = lib::poll_input();
        if (key == lib::key_enter) return count;
        if (key == lib::key_backspace) {
            if (count == 0) continue;
            x = static_cast<int16_t>(x - 2);
            lib::draw_char(x, y, '-');
            // Kept on purpose: the erased place holds a zero, which ends the name there.
            text[--count] = '\0';
            if (count == 0) cursor = true;
            continue;
        }
        g.idle_countdown = static_cast<int16_t>(g.idle_countdown - 1);
        if (g.idle_countdown == 0) return 1;
        if ((is_letter(key) != 0 || is_digit(key) != 0) && count < length) {
            text[count++] = static_cast<uint8_t>(key);
            lib::draw_char(x, y, static_cast<uint8_t>(key));
            x = static_cast<int16_t>(x + 2);
            g.idle_countdown = idle_polls;
        }
    }
}

void enter_players() {
    GameState& g = state();
    draw_entry_screen();
    if (enter_names()) enter_level();
    if (g.level == 1) g.time_limit = 360;
    if (g.level == 2) g.time_limit = 180;
    if (g.player_count == 2) {
        g.current_player = 0;
        g.turns_total = 6;
    }
    for (PlayerSlot& p : g.players) p.seconds_left = g.time_limit;
    lib::play_to_end(175);
}

}  // namespace game
