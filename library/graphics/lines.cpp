// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/lines.h"

#include <utility>

#include "library/graphics/screen.h"

namespace lib {

namespace {
LineStyle g_style;

// The byte at offset takes the line colour under mask k.
void colour_under(uint16_t offset, uint8_t k) {
    const uint8_t colour = static_cast<uint8_t>(g_style.line_colour & 0xFF);
    const uint8_t b = screen_read_byte(offset);
    // k has both bits set for each pixel to change; the pixels outside it are written back as
    // read.
    screen_write_byte(offset, static_cast<uint8_t>((b & ~k) | (k & colour)));
}
}  // namespace

LineStyle& line_style() {
    return g_style;
}
void reset_line_style() {
    g_style = LineStyle{};
}

void draw_vline(int16_t x, int16_t y1, int16_t y2) {
    if (y1 > y2) std::swap(y1, y2);
    // Four pixels share a byte, the leftmost in the top two bits. x = 6 gives byte 1 and mask
    // 0x0C, the same for every line.
    const uint8_t m = static_cast<uint8_t>(0xC0 >> (2 * (x % 4)));
    for (int y = y1; y <= y2; ++y) colour_under(static_cast<uint16_t>(row_offset[y] + x / 4), m);
}

void draw_hline(int16_t y, int16_t x1, int16_t x2) {
    if (x1 > x2) std::swap(x1, x2);
    // lm covers x1 to the end of its byte, rm the start of its byte to x2. For x1 = 5 and x2 = 6
    // they are 0x3F and 0xFC.
    const uint8_t lm = static_cast<uint8_t>(0xFF >> (2 * (x1 % 4)));
    const uint8_t rm = static_cast<uint8_t>(0xFF << (2 * (3 - x2 % 4)));
    const uint16_t left = static_cast<uint16_t>(row_offset[y] + x1 / 4);
    const uint16_t right = static_cast<uint16_t>(row_offset[y] + x2 / 4);
    // When both ends share a byte only the overlap may change, 0x3C in that example; applying the
    // masks one after the other would colour the whole byte.
    if (left == right) {
        colour_under(left, static_cast<uint8_t>(lm & rm));
        return;
    }
    colour_under(left, lm);
    // The line covers all four pixels of these bytes, so they are written without a read.
    for (uint16_t o = left + 1; o < right; ++o)
        screen_write_byte(o, static_cast<uint8_t>(g_style.line_colour & 0xFF));
    colour_under(right, rm);
}

void draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    draw_hline(y1, x1, x2);
    draw_vline(x2, y1, y2);
    draw_hline(y2, x1, x2);
    draw_vline(x1, y1, y2);
}

}  // namespace lib
