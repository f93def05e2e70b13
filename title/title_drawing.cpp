// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_drawing.h"

#include "library/graphics/bitmap_ops.h"
#include "library/graphics/screen.h"
#include "title/title_state.h"

namespace title {

namespace {

// Copies h rows of w bytes between the bitmap's bytes at src and the screen at (x, y); the
// bitmap side advances by its full width (stride) per row.
void rows_to_screen(int16_t x, int16_t y, const uint8_t* src, int16_t w, int16_t h, uint16_t stride) {
    // A zero or negative width has to stop here, because the cast to uint16_t would turn -1 into a
    // run of 65535 bytes.
    if (w <= 0) return;
    for (int16_t r = 0; r < h; ++r, src += stride)
        lib::screen_put(static_cast<uint16_t>(lib::row_offset[y + r] + x), src, static_cast<uint16_t>(w));
}

// The mirror of rows_to_screen: dst advances by stride, so bytes past w in each bitmap row keep
// their old values.
void rows_from_screen(int16_t x, int16_t y, uint8_t* dst, int16_t w, int16_t h, uint16_t stride) {
    if (w <= 0) return;
    for (int16_t r = 0; r < h; ++r, dst += stride)
        lib::screen_get(static_cast<uint16_t>(lib::row_offset[y + r] + x), dst, static_cast<uint16_t>(w));
}

}  // namespace

void put_bitmap_unclipped(int16_t x, int16_t y, lib::Bitmap bitmap) {
    const auto w = static_cast<int16_t>(bitmap.width());
    rows_to_screen(x, y, bitmap.pixels(), w, static_cast<int16_t>(bitmap.height()), bitmap.width());
}

void get_bitmap_unclipped(int16_t x, int16_t y, lib::Bitmap bitmap) {
    const auto w = static_cast<int16_t>(bitmap.width());
    rows_from_screen(x, y, bitmap.pixels(), w, static_cast<int16_t>(bitmap.height()), bitmap.width());
}

int16_t put_bitmap_clipped(int16_t x, int16_t y, lib::Bitmap bitmap) {
    const int width = bitmap.width();
    const int height = bitmap.height();
    int cw = width;
    int ch = height;
    const uint8_t* source = bitmap.pixels();
    if (x < 0) {
        // x and width count bytes, not pixels. With x = -2 and width 6, the source skips 2 bytes
        // of each row and 4 are drawn from column 0.
        source += -x;
        cw += x;
        x = 0;
    } else if (x + width > 80) {
        cw = 80 - x;
    }
    if (y < 0) {
        // Skips whole hidden rows: y = -3 and width 6 move the source on by 18 bytes.
        source += -y * width;
        ch += y;
        y = 0;
    } else if (y + height > 199) {
        // Kept on purpose: the bottom bound is 199, so a clipped picture never reaches line 199.
        ch = 199 - y;
    }
    // A bitmap wholly outside leaves a count of zero or less; x = 85 gives cw = 80 - 85 = -5.
    if (cw <= 0 || ch <= 0) return 0;
    rows_to_screen(x, y, source, static_cast<int16_t>(cw), static_cast<int16_t>(ch), bitmap.width());
    return 1;
}

void put_bitmap_part(int16_t x, int16_t y, int16_t sx, int16_t sy, int16_t w, int16_t h, lib::Bitmap bitmap) {
    // sy steps over full bitmap rows and sx over bytes within one, so the stride stays the
    // bitmap's width even when w is narrower.
    const uint8_t* source = bitmap.pixels() + sy * bitmap.width() + sx;
    rows_to_screen(x, y, source, w, h, bitmap.width());
}

void get_bitmap_sized(int16_t x, int16_t y, int16_t w, int16_t h, lib::Bitmap bitmap) {
    // The header is filled first because get_bitmap_unclipped takes its width and height from it.
    bitmap.set_width(static_cast<uint16_t>(w));
    bitmap.set_height(static_cast<uint16_t>(h));
    bitmap.set_size(static_cast<uint16_t>(w * h));
    get_bitmap_unclipped(x, y, bitmap);
}

void recolour_bitmap(const uint8_t* table, lib::Bitmap bitmap) {
    // The starting mask 0xFFFF gives 0xFF here and leaves the table's colours unchanged.
    const auto mask = static_cast<uint8_t>(title_state().recolour_mask & 0xFF);
    uint8_t* p = bitmap.pixels();
    // The whole pixel byte is the index, so table needs an entry for every byte value the bitmap
    // holds, up to 256.
    for (uint16_t i = 0; i < bitmap.size(); ++i) p[i] = static_cast<uint8_t>(table[p[i]] & mask);
}

void merge_masked_into(uint16_t n, const uint8_t* sprite, uint8_t* out, const uint8_t* background) {
    // A mask byte of 0xFF keeps the background under the sprite's bits, and 0 leaves the sprite
    // byte alone.
    for (uint16_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>((background[i] & lib::transparency_mask[sprite[i]]) | sprite[i]);
}

}  // namespace title
