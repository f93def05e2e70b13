#include "entry/program_main.h"
#include "game/game.h"

int main(int argc, char** argv) {
    return entry::program_main(argc, argv, host::ProgramInfo{"game", &game::start_game, &game::quit_game});
}
