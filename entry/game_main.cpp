/*
 * Hands the game's start and quit routines to the shared program_main.
 */
#include "entry/program_main.h"
#include "game/game.h"

int main(int argc, char** argv) {
    return host::program_main(argc, argv, pc::ProgramInfo{"game", &game::start_game, &game::quit_game});
}
