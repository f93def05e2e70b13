// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Thin lines and frames placed to the pixel, in the colour of line_colour. Every byte touched
// is read, masked and written back, so only the covered pixels change. Nothing is clipped.
#include <cstdint>

namespace lib {

struct LineStyle {
    // Only the low byte is used: a solid pattern such as 0xFFFF, 0x5555 or 0xAAAA.
    uint16_t line_colour = 0;
};
LineStyle& line_style();
void reset_line_style();

// x is a pixel column (0-319); the ends may come in either order and are both drawn.
void draw_vline(int16_t x, int16_t y1, int16_t y2);
void draw_hline(int16_t y, int16_t x1, int16_t x2);
// Top, right, bottom, left, in that order.
void draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace lib
