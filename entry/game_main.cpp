// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/program_main.h"
#include "game/game.h"

int main(int argc, char** argv) {
    return entry::program_main(
        argc, argv, host::ProgramInfo{"game", &game::start_game, &game::quit_game, &game::joystick_on});
}
