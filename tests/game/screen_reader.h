// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Reading the screen as a player does: the colour of a pixel, and text drawn with the game's
// font, decoded cell by cell.
#include <cstdint>
#include <string>

#include "library/graphics/bitmap.h"

namespace game_test {

// The pixel value (0-3) at pixel column x, line y.
int pixel(int x, int y);
// The screen byte at byte column x, line y.
uint8_t screen_byte(int x, int y);

// Text of `cells` characters from byte column x, line y: a pixel of colour `ink` is a set
// glyph bit, any other colour a clear one. A cell that matches no glyph reads as '?'.
// Trailing blanks are dropped.
std::string read_text(int x, int y, int cells, int ink, bool double_height);
// Text centred on the left 40 bytes, as the message panel draws it.
std::string read_centred(int y, int ink, bool double_height);

// Whether the bitmap's pixels of colours 1-3 all show at (x, y), clipped to the screen.
bool shows_sprite(int x, int y, lib::Bitmap b);

}  // namespace game_test
