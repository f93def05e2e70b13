// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_sprite.h"

#include <cstring>

#include "title/title_drawing.h"
#include "title/title_state.h"

namespace title {

namespace {

void copy_header(lib::Bitmap from, lib::Bitmap to) {
    to.set_width(from.width());
    to.set_height(from.height());
    to.set_size(from.size());
}

}  // namespace

void title_sprite_show(int16_t x, int16_t y, lib::Bitmap sprite, lib::Bitmap composite,
                       lib::Bitmap saved_background) {
    copy_header(sprite, saved_background);
    copy_header(sprite, composite);
    get_bitmap_unclipped(x, y, composite);
    get_bitmap_unclipped(x, y, saved_background);
    merge_masked_into(sprite.size(), sprite.pixels(), composite.pixels(), saved_background.pixels());
    put_bitmap_unclipped(x, y, composite);
}

void title_sprite_move(int16_t nx, int16_t ny, int16_t ox, int16_t oy, lib::Bitmap sprite,
                       lib::Bitmap composite, lib::Bitmap saved_background) {
    // The scratch keeps the old place's background while saved_background takes the new one.
    auto& store = title_state().title_scratch;
    const size_t n = lib::Bitmap::header_size + sprite.size();
    if (n > store.size()) return;  // a sprite larger than any the title moves would overrun it
    lib::Bitmap scratch(store.data());
    std::memcpy(scratch.data(), saved_background.data(), n);
    put_bitmap_unclipped(ox, oy, saved_background);
    get_bitmap_unclipped(nx, ny, saved_background);
    put_bitmap_unclipped(ox, oy, composite);
    merge_masked_into(sprite.size(), sprite.pixels(), composite.pixels(), saved_background.pixels());
    put_bitmap_unclipped(ox, oy, scratch);
    put_bitmap_unclipped(nx, ny, composite);
}

}  // namespace title
