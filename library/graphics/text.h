// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Text drawn straight into the screen with the 8x8 font: a cell is two bytes wide and eight
// lines high (sixteen in double height), coloured by the TextStyle.
#include <array>
#include <cstdint>

namespace lib {

// Entry g widens the eight bits of g to eight pixels of colour 3 (bit set) or 0: the low byte
// holds bits 7-4 and goes to the cell's left byte, the high byte bits 3-0 and the right byte.
inline constexpr std::array<uint16_t, 256> make_double_bits() {
    std::array<uint16_t, 256> t{};
    for (int g = 0; g < 256; ++g) {
        int left = 0;
        int right = 0;
        for (int b = 0; b < 4; ++b) {
            if (g & (0x80 >> b)) left |= 0xC0 >> (2 * b);
            if (g & (0x08 >> b)) right |= 0xC0 >> (2 * b);
        }
        t[g] = static_cast<uint16_t>(left | (right << 8));
    }
    return t;
}
inline constexpr std::array<uint16_t, 256> double_bits = make_double_bits();

// The callers set these before drawing; drawing leaves them as it found them.
struct TextStyle {
    uint16_t foreground = 0;         // where the glyph bit is 1; low byte left, high byte right
    uint16_t background = 0;         // where the glyph bit is 0
    uint16_t foreground_toggle = 0;  // XORed into foreground after every glyph line
    uint16_t background_toggle = 0;  // XORed into background after every glyph line
    uint16_t double_height = 0;      // non-zero: each glyph line on two screen lines
};
TextStyle& text_style();
void reset_text_style();

// x is a byte column, y the top line. Codes 32-122 only; nothing is checked.
void draw_text(int16_t x, int16_t y, const char* s);
// Centred on the left 40 bytes (the message panel): starts at byte 20 - length. Returns the length.
int16_t draw_text_centred(int16_t y, const char* s);
void draw_char(int16_t x, int16_t y, uint8_t c);
// Four decimal digits with leading zeros.
void draw_number(int16_t x, int16_t y, int16_t n);
// Like draw_text_centred, one character at a time, each followed by a click.
int16_t type_text_centred(int16_t y, const char* s);

}  // namespace lib
