// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Bitmaps over owned bytes, and a screen filled with a pattern that tells every byte apart.
#include <cstdint>
#include <vector>

#include "library/graphics/bitmap.h"
#include "library/graphics/screen.h"
#include "pc/machine.h"

namespace test_bitmaps {

struct OwnedBitmap {
    std::vector<uint8_t> bytes;
    lib::Bitmap bitmap() { return lib::Bitmap(bytes.data()); }
    uint8_t* pixels() { return bytes.data() + lib::Bitmap::header_size; }
    const uint8_t* pixels() const { return bytes.data() + lib::Bitmap::header_size; }
};

// A record of w x h with room for capacity pixel bytes; pixel i is first + i.
inline OwnedBitmap make_bitmap(uint16_t w, uint16_t h, uint8_t first = 1, uint16_t capacity = 0) {
    OwnedBitmap b;
    const uint16_t size = static_cast<uint16_t>(w * h);
    b.bytes.assign(lib::Bitmap::header_size + (capacity > size ? capacity : size), 0);
    lib::Bitmap v = b.bitmap();
    v.set_width(w);
    v.set_height(h);
    v.set_size(size);
    for (uint16_t i = 0; i < size; ++i) b.pixels()[i] = static_cast<uint8_t>(first + i);
    return b;
}

inline uint8_t screen_at(int x, int y) {
    return pc::machine().video()[lib::row_offset[y] + x];
}

inline void fill_screen_pattern() {
    auto& v = pc::machine().video_for_tests();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x) v[lib::row_offset[y] + x] = static_cast<uint8_t>(x * 3 + y * 7);
}

}  // namespace test_bitmaps
