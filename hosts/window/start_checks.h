// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What the window checks as it starts, and how it tells a player who has no terminal.
#include <string>

namespace host {

// SDL's offscreen and dummy drivers draw into memory only: taken when SDL_VIDEODRIVER asks for
// them (the tests do), otherwise a window nobody can see is refused. After SDL_Init; false with
// a message when SDL found no display.
bool check_display(std::string& error);

// Shows the message in a message box when there is a display to show it on (stderr has it too).
void show_error_box(const std::string& message);

// The caption a window shows once at its start when the programs cannot keep what they save in
// the folder they play in; empty when they can.
std::string folder_notice(const std::string& folder);

}  // namespace host
