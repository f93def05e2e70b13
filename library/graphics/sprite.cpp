// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/sprite.h"

#include <cstring>

#include "library/graphics/bitmap_ops.h"

namespace lib {

void sprite_show(int16_t x, int16_t y, Bitmap sprite, Bitmap composite, Bitmap saved_background,
                 Bitmap scratch) {
    for (Bitmap b : {scratch, saved_background, composite}) {
        b.set_size(sprite.size());
        b.set_width(sprite.width());
        b.set_height(sprite.height());
    }
    get_bitmap(x, y, composite);
    get_bitmap(x, y, saved_background);
    merge_masked(sprite.size(), sprite.pixels(), composite.pixels());
    put_bitmap(x, y, composite);
}

void sprite_move(int16_t nx, int16_t ny, int16_t ox, int16_t oy, Bitmap sprite, Bitmap composite,
                 Bitmap saved_background, Bitmap scratch) {
    const uint16_t n = sprite.size();
    // The screen writes come in this order so that the sprite is off the screen only between
    // the first and third, and the sixth and seventh.
    put_bitmap(ox, oy, saved_background);
    get_bitmap(nx, ny, scratch);
    put_bitmap(ox, oy, composite);
    std::memcpy(composite.pixels(), scratch.pixels(), n);
    merge_masked(n, sprite.pixels(), composite.pixels());
    put_bitmap(ox, oy, saved_background);
    put_bitmap(nx, ny, composite);
    std::memcpy(saved_background.pixels(), scratch.pixels(), n);
}

}  // namespace lib
