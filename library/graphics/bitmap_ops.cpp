// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/bitmap_ops.h"

#include <cstring>

#include "library/graphics/screen.h"

namespace lib {

namespace {

// The visible part of a w x h rectangle at (x, y): the first pixel byte to copy, the columns
// and rows to copy, and the screen's first column and line.
struct Clip {
    uint16_t skip = 0;  // pixel bytes skipped at the start of the record
    int cols = 0;
    int rows = 0;
    int x = 0;
    int y = 0;
};

// Works in byte columns, 80 to a line, and 200 lines. A 10 x 20 rectangle at (-3, -2) gives skip 3
// + 2 * 10 = 23, cols 7, rows 18 and origin (0, 0).
Clip clip(int16_t x, int16_t y, uint16_t width, uint16_t height) {
    Clip c;
    c.cols = width;
    c.rows = height;
    c.x = x;
    c.y = y;
    long skip = 0;
    if (x < 0) {
        skip += -x;
        c.cols = width + x;
        c.x = 0;
    } else if (x + width > 80) {
        // A cut at the right edge needs no skip: the dropped bytes end each row, and the callers
        // step by the full width. At x = 75 a width of 10 leaves 5 columns.
        c.cols = 80 - x;
    }
    if (y < 0) {
        skip += static_cast<long>(-y) * width;
        c.rows = height + y;
        c.y = 0;
    } else if (y + height > 200) {
        c.rows = 200 - y;
    }
    // A rectangle wholly off the screen yields zero or negative counts. Zeroing them keeps the
    // callers' row loops from running, and skip stays 0.
    if (c.cols < 1 || c.rows < 1) {
        c.cols = 0;
        c.rows = 0;
    } else {
        c.skip = static_cast<uint16_t>(skip);
    }
    return c;
}

}  // namespace

void put_bitmap(int16_t x, int16_t y, Bitmap bitmap) {
    const uint16_t w = bitmap.width();
    const Clip c = clip(x, y, w, bitmap.height());
    const uint8_t* p = bitmap.pixels() + c.skip;
    // p advances by the full width, not by cols, so the clipped columns are passed over in each
    // row. The offset is looked up per line because neighbouring lines lie in different banks.
    for (int r = 0; r < c.rows; ++r, p += w)
        screen_put(static_cast<uint16_t>(row_offset[c.y + r] + c.x), p, static_cast<uint16_t>(c.cols));
}

void get_bitmap(int16_t x, int16_t y, Bitmap bitmap) {
    const uint16_t w = bitmap.width();
    const Clip c = clip(x, y, w, bitmap.height());
    uint8_t* p = bitmap.pixels() + c.skip;
    for (int r = 0; r < c.rows; ++r, p += w)
        screen_get(static_cast<uint16_t>(row_offset[c.y + r] + c.x), p, static_cast<uint16_t>(c.cols));
}

void flip_bitmap(Bitmap bitmap, Bitmap scratch) {
    const uint16_t w = bitmap.width();
    const uint16_t h = bitmap.height();
    uint8_t* buffer = scratch.pixels();
    // An odd height leaves the middle row alone: with h = 5, rows 0 and 4 swap, then 1 and 3. The
    // buffer needs room for one row only.
    for (uint16_t i = 0; i < h / 2; ++i) {
        uint8_t* top = bitmap.pixels() + static_cast<size_t>(i) * w;
        uint8_t* bottom = bitmap.pixels() + static_cast<size_t>(h - 1 - i) * w;
        std::memcpy(buffer, bottom, w);
        std::memcpy(bottom, top, w);
        std::memcpy(top, buffer, w);
    }
}

void mirror_bitmap(Bitmap bitmap, Bitmap scratch) {
    const uint16_t w = bitmap.width();
    const uint16_t h = bitmap.height();
    const uint8_t* src = bitmap.pixels();
    uint8_t* out = scratch.pixels();
    // Reversing the byte order alone would mirror groups of four pixels, so pixel_reverse also
    // turns the pixels inside each byte. The result is built in scratch because writing in place
    // would destroy bytes still to be read.
    for (size_t row = 0; row < h; ++row)
        for (size_t j = 0; j < w; ++j) out[row * w + j] = pixel_reverse[src[row * w + w - 1 - j]];
    std::memcpy(bitmap.pixels(), out, bitmap.size());
}

void fill_box(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t fill, Bitmap save, Bitmap box) {
    // The dimensions go in first because get_bitmap and put_bitmap take their rectangle from them.
    save.set_width(width);
    save.set_height(height);
    box.set_width(width);
    box.set_height(height);
    // Must precede put_bitmap, or save would receive the fill instead of the picture.
    get_bitmap(x, y, save);
    std::memset(box.pixels(), fill, static_cast<size_t>(width) * height);
    put_bitmap(x, y, box);
}

void merge_masked(uint16_t count, const uint8_t* sprite, uint8_t* destination) {
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t s = sprite[i];
        // For s = 0x30 the mask is 0xCF, so a destination of 0x55 becomes 0x45 | 0x30 = 0x75: one
        // pixel replaced, three kept.
        destination[i] = static_cast<uint8_t>((destination[i] & transparency_mask[s]) | s);
    }
}

}  // namespace lib
