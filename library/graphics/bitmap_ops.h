// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Copies of bitmaps to and from the screen with clipping at the edges, turning and mirroring
// a bitmap in place, the filled box that saves what it covers, and the masked merge.
#include <array>
#include <cstdint>

#include "library/graphics/bitmap.h"

namespace lib {

// Entry s has both bits of each pixel set where that pixel of s is colour 0.
inline constexpr std::array<uint8_t, 256> make_transparency_mask() {
    std::array<uint8_t, 256> t{};
    for (int s = 0; s < 256; ++s) {
        int m = 0;
        for (int p = 0; p < 4; ++p)
            if (((s >> (2 * p)) & 3) == 0) m |= 3 << (2 * p);
        t[s] = static_cast<uint8_t>(m);
    }
    return t;
}
inline constexpr std::array<uint8_t, 256> transparency_mask = make_transparency_mask();

// Entry s is s with its four pixels in reverse order.
inline constexpr std::array<uint8_t, 256> make_pixel_reverse() {
    std::array<uint8_t, 256> t{};
    for (int s = 0; s < 256; ++s)
        t[s] = static_cast<uint8_t>(((s & 0x03) << 6) | ((s & 0x0C) << 2) | ((s & 0x30) >> 2) |
                                    ((s & 0xC0) >> 6));
    return t;
}
inline constexpr std::array<uint8_t, 256> pixel_reverse = make_pixel_reverse();

// x is a byte column, y a line; both may lie off the screen. Only the visible part is copied;
// when nothing is visible nothing is touched.
void put_bitmap(int16_t x, int16_t y, Bitmap bitmap);
// Pixel bytes that fall outside the screen keep their old values.
void get_bitmap(int16_t x, int16_t y, Bitmap bitmap);
// Upside down in place; scratch lends its pixel storage as the row buffer.
void flip_bitmap(Bitmap bitmap, Bitmap scratch);
// Left to right in place; scratch must hold size pixel bytes. Its header is left alone.
void mirror_bitmap(Bitmap bitmap, Bitmap scratch);
// Saves the rectangle into save, then covers it with fill. Sets width and height of save and
// box, not their size. Putting save back at (x, y) restores the screen.
void fill_box(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t fill, Bitmap save, Bitmap box);
// Lays count sprite bytes over the destination; colour 0 of the sprite is transparent.
void merge_masked(uint16_t count, const uint8_t* sprite, uint8_t* destination);

}  // namespace lib
