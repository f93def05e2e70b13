// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hosts' own small font (5x7 glyphs: lower-case letters, digits, ". - _ / : ~", an ellipsis
// as '\x01' and the arrows left, up, down, right as '\x02' to '\x05'), for what a host draws over
// the picture: captions, the on-screen keyboard.
#include <array>
#include <cstdint>
#include <string_view>

namespace host {

using Frame = std::array<uint8_t, 320 * 200 * 3>;

inline constexpr int glyph_w = 5;
inline constexpr int glyph_h = 7;
inline constexpr int glyph_advance = 6;

// The width in pixels of n cells of text.
constexpr int text_width(size_t n) {
    return n == 0 ? 0 : static_cast<int>(n) * glyph_advance - 1;
}

// Where something stands on the 320x200 picture, in pixels.
struct OskRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Fills the part of r that lies on the frame with one colour.
void fill(Frame& frame, const OskRect& r, uint32_t rgb);

// Draws text whose top left is at (x, y) of a 320x200 RGB frame, clipped to it. Upper-case
// letters are drawn in lower case; characters without a glyph leave their cell empty.
void draw_text(Frame& frame, std::string_view text, int x, int y, uint32_t rgb);

}  // namespace host
