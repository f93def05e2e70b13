// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The two programs as a session links them, each with its entry and its own quit routine.
#include "entry/session.h"
#include "game/game.h"
#include "title/title.h"

namespace entry {

const host::ProgramInfo& title_program() {
    static const host::ProgramInfo info{"title", &title::start_title, &title::title_quit};
    return info;
}

const host::ProgramInfo& game_program() {
    static const host::ProgramInfo info{"game", &game::start_game, &game::quit_game, &game::joystick_on};
    return info;
}

}  // namespace entry
