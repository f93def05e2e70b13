// The two programs as the launcher links them, each with its entry and its own quit routine.
#include "game/game.h"
#include "launcher/session.h"
#include "title/title.h"

namespace launcher {

const pc::ProgramInfo& title_program() {
    static const pc::ProgramInfo info{"title", &title::start_title, &title::title_quit};
    return info;
}

const pc::ProgramInfo& game_program() {
    static const pc::ProgramInfo info{"game", &game::start_game, &game::quit_game};
    return info;
}

}  // namespace launcher
