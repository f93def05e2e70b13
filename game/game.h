// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The game program's operations, one group per concern.
#include <cstddef>
#include <cstdint>

namespace game {

// start-up, turn loop and ending
void game_main();
// The program's entry: fresh state, then the main routine.
void start_game();
// Opens "VAR_OZOR.DB" at the arena's top and marks the arena past its directory.
void open_game_resources();
void load_game_pictures();
// One turn of the turn loop, up to passing the turn on: the opening panel and the puzzle.
void play_turn();
[[noreturn]] void quit_game();
// Whether the joystick is switched on (F2): a host that plays a pad for the player asks.
bool joystick_on();

// player and level entry
void enter_players();
// Edits text in place at byte column x, line y: the count of characters at Enter, or nonzero
// with idle_countdown 0 when the field gave up.
int16_t edit_field(int16_t x, int16_t y, int16_t length, char* text);
int16_t is_letter(uint16_t ch);
int16_t is_digit(uint16_t ch);
int16_t parse_number(const char* text);
// puzzle set-up
void setup_puzzle();
// piece flight and movement: 0 when the current player's time ran out, else 1
void launch_piece();
int16_t steer_piece();
// computer player
void computer_turn();
// clock
void clock_tick();
void show_clock();
// message panel: the first line of a message pair; both lines follow one another
void show_message(const char* pair, int16_t flashing);
// play-again screen: ends the program, or returns with a new match set up
void play_again();
// high scores
void show_scores();
// 1 when the player's score counted and the table was read and written back, else 0.
int16_t record_score(int16_t player);
// The score a player's match earns for the table: 0 at level 1, for a computer player, or with
// no time left.
uint16_t offered_score(int16_t player);
// Five characters, blanks before the first digit, and a zero.
void format_score(char* text, uint16_t value);
// The working tables (place 0 to 10), as the last record_score left them.
const char* score_name(size_t place);
uint16_t score_value(size_t place);
void reset_high_scores();
// The level field's text, empty as at program start.
void reset_player_entry();
// turn end and match result
void end_turn();

}  // namespace game
