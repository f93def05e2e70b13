#pragma once
// The game program's operations, one group per concern.
#include <cstdint>

namespace game {

// start-up, turn loop and ending
void game_main();
void load_game_pictures();
[[noreturn]] void quit_game();

// player and level entry
void enter_players();
// puzzle set-up
void setup_puzzle();
// piece flight and movement
void launch_piece();
// computer player
void computer_turn();
// message panel: the first line of a message pair; both lines follow one another
void show_message(const char* pair, int16_t flashing);
// turn end and match result
void end_turn();

}  // namespace game
