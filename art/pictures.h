// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Every picture of both data files, one maker a picture, grouped one file a group.
#include <vector>

#include "art/canvas.h"

namespace art {

// Colour names. The programs set 0 blue (black in the fitting demonstration and the menu,
// light blue on the instruction pages), 1 light green, 2 light red, 3 yellow.
inline constexpr uint8_t c_back = 0, c_green = 1, c_red = 2, c_yellow = 3;

// puzzle_screen.cpp: the board at (20, 41), the flip-zone strip at (0, 93) and the small
// picture of the name-entry screen.
Canvas board_picture();
Canvas zone_strip_picture();
Canvas entry_screen_picture();

// title_pictures.cpp: entries 0 to 12 of the game data file, in entry order.
std::vector<Canvas> title_pictures();

// instruction_pages.cpp: the fourteen pages, in reading order.
std::vector<Canvas> instruction_pages();

// score_picture.cpp: the picture under the high-score table.
Canvas score_picture();

}  // namespace art
