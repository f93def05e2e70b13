#pragma once
// The game program's operations, one group per concern.
#include <cstdint>

namespace game {

// start-up, turn loop and ending
void game_main();
// Opens "VAR_OZOR.DB" at the arena's top and marks the arena past its directory.
void open_game_resources();
void load_game_pictures();
// One turn of the turn loop, up to passing the turn on: the opening panel and the puzzle.
void play_turn();
[[noreturn]] void quit_game();

// player and level entry
void enter_players();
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
// turn end and match result
void end_turn();

}  // namespace game
