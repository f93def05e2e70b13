/*
 * Passes the game's start and quit functions to the host's program_main.
 */
#include "game/game.h"
#include "platform/host_main.h"

int main(int argc, char** argv) {
    return host::program_main(argc, argv, pc::ProgramInfo{"game", &game::start_game, &game::quit_game});
}
