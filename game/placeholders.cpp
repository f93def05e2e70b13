// Temporary placeholders for the game's later parts. Each is replaced by the code that builds
// that part; until then the game waits at the entry screen, where Esc ends it.
#include "game/game.h"
#include "game/game_state.h"
#include "platform/machine.h"

namespace game {

void enter_players() {
    for (;;) {
        if (pc::machine().dos_direct_input() == 27) quit_game();
    }
}

void computer_turn() {}
void end_turn() {}

}  // namespace game
