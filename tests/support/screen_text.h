// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Text on a snapshot, read back with the game's font.
#include <cstdint>
#include <string>

#include "tests/support/png_read.h"

namespace testing_support {

// Text drawn with the game's font in one colour: a pixel of the ink colour is a set glyph bit.
// x is a byte column (four pixels), y a line; each character is two bytes wide. An unknown cell
// reads as '?'.
std::string text_in(const Image& img, int x, int y, int cells, uint32_t ink);

}  // namespace testing_support
