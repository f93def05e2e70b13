// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/session.h"

namespace entry {

int run_session(ProgramRunner& runner, bool skip_title, const GameEnded& after_game) {
    if (!skip_title) {
        const ProgramEnd title = runner.run_program(title_program());
        // The title ends by itself only at "P"; Esc or a close ends the whole session.
        if (title.stopped || title.status != 0) return title.status;
        if (title.user_quit) return 0;
    }
    // "n" on the play-again screen and a match without a person end the game by itself: the
    // machine stays in the game, back at its entry, until the user leaves; a headless session
    // whose script is used up has nobody at that entry, and ends there.
    for (;;) {
        const ProgramEnd game = runner.run_program(game_program());
        if (after_game)
            if (const std::string said = after_game(game); !said.empty()) runner.tell_player(said);
        if (game.stopped || game.status != 0) return game.status;
        if (game.user_quit || runner.input_used_up()) return 0;
    }
}

}  // namespace entry
