// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The pieces of one puzzle: each falls in at the left edge, is steered in steps, turned in the
// flip zones, and dropped on its slot.
#include "game/game.h"
#include "game/game_state.h"
#include "game/messages.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/sound/sound.h"

namespace game {

namespace {

using lib::key_down, lib::key_left, lib::key_right, lib::key_space, lib::key_up;

// Clock charges of the three actions, in polls.
constexpr int16_t move_charge = 75, flip_charge = 40, wrong_drop_charge = 150;
constexpr int16_t note_cut_off = 250;

void sprite_show_piece() {
    GameState& g = state();
    lib::sprite_show(g.piece_x, g.piece_y, g.piece_bitmap, g.composite, g.saved_background, scratch());
}

void sprite_move_piece(int16_t old_x, int16_t old_y) {
    GameState& g = state();
    lib::sprite_move(g.piece_x, g.piece_y, old_x, old_y, g.piece_bitmap, g.composite, g.saved_background,
                     scratch());
}

void charge_clock(int16_t polls) {
    GameState& g = state();
    g.clock_polls = static_cast<int16_t>(g.clock_polls - polls);
}

void fly_in() {
    GameState& g = state();
    g.piece_x = 1;
    g.piece_y = -50;
    sprite_show_piece();
    lib::speaker_on();
    // The tone falls as the piece comes down; the speed is that of the drawing alone.
    do {
        lib::set_tone(static_cast<uint16_t>(583 + g.piece_y));
        const int16_t old_y = g.piece_y;
        g.piece_y = static_cast<int16_t>(g.piece_y + 10);
        sprite_move_piece(g.piece_x, old_y);
    } while (g.piece_y < 120);
    lib::speaker_off();
}

void restart_move_tune() {
    lib::TunePlayer& t = lib::tune_player();
    t.divisor_list = t.divisor_pos = lib::move_tune.divisors.data();
}

// The step toward the target on the key's axis, shortened to land on it exactly.
int16_t step_toward(int16_t distance, int16_t step) {
    return distance > 0 && distance < step ? distance : step;
}

void move(uint16_t key) {
    GameState& g = state();
    int16_t dx = 0, dy = 0;
    switch (key) {
        case key_up:
            dy = static_cast<int16_t>(-step_toward(static_cast<int16_t>(g.piece_y - g.target_y), g.step_y));
            break;
        case key_down:
            dy = step_toward(static_cast<int16_t>(g.target_y - g.piece_y), g.step_y);
            break;
        case key_left:
            dx = static_cast<int16_t>(-step_toward(static_cast<int16_t>(g.piece_x - g.target_x), g.step_x));
            break;
        default:
            dx = step_toward(static_cast<int16_t>(g.target_x - g.piece_x), g.step_x);
            break;
    }
    lib::next_note();
    const int16_t old_x = g.piece_x, old_y = g.piece_y;
    // Kept on purpose: a move refused at a bound still sounds its note and costs its polls.
    const int16_t nx = static_cast<int16_t>(g.piece_x + dx);
    if (nx >= 0 && nx <= 62) g.piece_x = nx;
    const int16_t ny = static_cast<int16_t>(g.piece_y + dy);
    if (ny >= 42 && ny <= 149) g.piece_y = ny;
    sprite_move_piece(old_x, old_y);
    charge_clock(move_charge);
}

// The zone's outline lights up in colour 1, then settles in colour 2.
void flash_zone(int16_t top) {
    GameState& g = state();
    lib::put_bitmap(g.piece_x, g.piece_y, g.saved_background);
    lib::line_style().line_colour = 0x5555;
    lib::draw_frame(0, top, 79, static_cast<int16_t>(top + 53));
    lib::delay(5000);
    lib::line_style().line_colour = 0xAAAA;
    lib::draw_frame(0, top, 79, static_cast<int16_t>(top + 53));
    sprite_show_piece();
    charge_clock(flip_charge);
}

void wrong_drop() {
    lib::play_tune(lib::wrong_tune, 300);
    restart_move_tune();
    charge_clock(wrong_drop_charge);
}

const FlipZone* zone_at(int16_t y) {
    for (const FlipZone* zone : {&lower_zone, &upper_zone})
        if (y >= zone->first_y && y <= zone->last_y) return zone;
    return nullptr;
}

void turn_piece(const FlipZone& zone) {
    GameState& g = state();
    if (zone.turn == flip_mirrored)
        lib::mirror_bitmap(g.piece_bitmap, scratch());
    else
        lib::flip_bitmap(g.piece_bitmap, scratch());
    g.flip_flags ^= zone.turn;
    lib::beep(zone.beep_divisor, 2, 500, 2000);
    flash_zone(zone.outline_top);
}

enum class DropResult { placed, acted };

DropResult drop() {
    GameState& g = state();
    if (g.flip_flags == 0 && g.piece_x == g.target_x && g.piece_y == g.target_y) {
        lib::play_tune(lib::fit_tune, 100);
        g.pieces_placed = static_cast<int16_t>(g.pieces_placed + 1);
        return DropResult::placed;
    }
    const bool in_column = g.level != 0 && g.piece_x >= 0 && g.piece_x <= flip_column_last;
    if (const FlipZone* zone = in_column ? zone_at(g.piece_y) : nullptr)
        turn_piece(*zone);
    else
        wrong_drop();
    return DropResult::acted;
}

}  // namespace

void launch_piece() {
    GameState& g = state();
    for (;;) {
        // The launch order is used from its end to its start.
        g.pieces_left = static_cast<int16_t>(g.pieces_left - 1);
        const uint8_t piece = g.launch_order[static_cast<size_t>(g.pieces_left)];
        g.piece_bitmap = g.piece_bitmaps[piece];
        const uint8_t s = g.slot_of[piece];
        g.target_x = slot_x[s];
        g.target_y = slot_y[s];
        g.step_x = 3;
        g.step_y = 10;
        g.flip_flags = 0;
        if (g.level > 0) {
            if (lib::random(2) == 1) {
                lib::flip_bitmap(g.piece_bitmap, scratch());
                g.flip_flags |= flip_upside_down;
            }
            if (lib::random(2) == 1) {
                lib::mirror_bitmap(g.piece_bitmap, scratch());
                g.flip_flags |= flip_mirrored;
            }
        }
        fly_in();
        restart_move_tune();
        if (human_turn() == 0) return;
        if (steer_piece() == 1 && g.pieces_left != 0) continue;
        break;
    }
    if (g.pieces_placed == g.pieces_total) show_message(messages::you_did_it, 1);
}

int16_t steer_piece() {
    GameState& g = state();
    int16_t idle = 0;
    for (;;) {
        const uint16_t key = lib::poll_input();
        clock_tick();
        // Kept on purpose: time is checked before the key, so a key read in the last poll is lost.
        if (g.clock_seconds < 0) {
            lib::play_tune(lib::wrong_tune, 300);
            show_message(messages::out_of_time, 0);
            g.players[static_cast<size_t>(g.current_player)].playing = 0;
            return 0;
        }
        if (key == key_up || key == key_down || key == key_left || key == key_right) {
            idle = 0;
            move(key);
        } else {
            if (++idle == note_cut_off) {
                idle = 0;
                lib::speaker_off();
            }
            if (key != key_space) continue;
            // Kept on purpose: placing flushes nothing, so keys typed during the fit tune and the
            // next fly-in act on the next piece.
            if (drop() == DropResult::placed) return 1;
        }
        // Moves never queue up: a held key moves the piece once per key event.
        lib::flush_keys();
        if (human_turn() != 0) continue;
        return 1;
    }
}

}  // namespace game
