// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Small bitmaps and screen reads for the title program's tests.
#include <cstdint>
#include <vector>

#include "library/graphics/bitmap.h"
#include "library/graphics/screen.h"
#include "pc/machine.h"

namespace title_test {

// A bitmap record of w x h bytes; pixel byte (c, r) is make(c, r).
template <typename F>
std::vector<uint8_t> make_bitmap(uint16_t w, uint16_t h, F make) {
    std::vector<uint8_t> b(lib::Bitmap::header_size + w * h);
    lib::Bitmap bm(b.data());
    bm.set_width(w);
    bm.set_height(h);
    bm.set_size(static_cast<uint16_t>(w * h));
    for (uint16_t r = 0; r < h; ++r)
        for (uint16_t c = 0; c < w; ++c) bm.pixels()[r * w + c] = static_cast<uint8_t>(make(c, r));
    return b;
}

inline std::vector<uint8_t> solid(uint16_t w, uint16_t h, uint8_t fill) {
    return make_bitmap(w, h, [fill](int, int) { return fill; });
}

inline uint8_t screen_byte(int x, int y) {
    return pc::machine().video()[lib::row_offset[y] + x];
}

inline void fill_screen(uint8_t v) {
    pc::machine().video_for_tests().fill(v);
}

// How many bytes of the screen differ from v.
inline int bytes_not(uint8_t v) {
    int n = 0;
    for (uint8_t b : pc::machine().video()) n += b != v;
    return n;
}

}  // namespace title_test
