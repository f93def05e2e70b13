// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/game/screen_reader.h"

#include <cstdint>

#include "library/graphics/font.h"
#include "library/graphics/screen.h"
#include "pc/machine.h"

namespace game_test {

// Lines do not follow one another in video memory, so the start of each comes from row_offset.
// Nothing is checked here: callers must keep x within 0-79 and y within 0-199.
uint8_t screen_byte(int x, int y) {
    return pc::machine().video()[lib::row_offset[static_cast<size_t>(y)] + static_cast<size_t>(x)];
}

int pixel(int x, int y) {
    // A byte holds four pixels, the leftmost in the top two bits: pixel column 5 is in byte 1, and
    // a shift of 4 brings it down.
    return (screen_byte(x / 4, y) >> (6 - 2 * (x % 4))) & 3;
}

std::string read_text(int x, int y, int cells, int ink, bool double_height) {
    std::string out;
    const int pitch = double_height ? 2 : 1;
    for (int c = 0; c < cells; ++c) {
        uint8_t rows[8];
        for (int r = 0; r < 8; ++r) {
            uint8_t bits = 0;
            // A cell is eight pixels or two bytes wide, so cell 3 of a text at byte column 20
            // starts at byte 26, pixel 104. Its leftmost pixel becomes bit 7, the order the glyph
            // table uses.
            for (int p = 0; p < 8; ++p)
                if (pixel(4 * (x + 2 * c) + p, y + r * pitch) == ink) bits |= static_cast<uint8_t>(0x80 >> p);
            rows[r] = bits;
        }
        char found = '?';
        for (int g = 0; g < lib::glyph_count; ++g) {
            bool same = true;
            for (int r = 0; r < 8 && same; ++r)
                same = lib::font_glyphs[static_cast<size_t>(g * 8 + r)] == rows[r];
            if (same) {
                found = static_cast<char>(lib::first_glyph + g);
                break;
            }
        }
        out += found;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string read_centred(int y, int ink, bool double_height) {
    // Text of odd length starts on an odd byte: read both ways and keep the clean reading.
    std::string best;
    size_t best_unknown = SIZE_MAX;
    for (int x = 0; x < 2; ++x) {
        std::string s = read_text(x, y, 20 - x, ink, double_height);
        const size_t first = s.find_first_not_of(' ');
        s = first == std::string::npos ? std::string() : s.substr(first);
        size_t unknown = 0;
        for (char c : s) unknown += c == '?' ? 1 : 0;
        // A wrong start cuts each cell across two letters and gives '?' marks. On a tie the even
        // start, tried first, is kept.
        if (unknown < best_unknown) {
            best = s;
            best_unknown = unknown;
        }
    }
    return best;
}

// Colour 0 in the bitmap is see-through and accepts anything on the screen. Parts off the screen
// count as shown, so a sprite wholly outside gives true.
bool shows_sprite(int x, int y, lib::Bitmap b) {
    for (int row = 0; row < b.height(); ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= 200) continue;
        for (int col = 0; col < b.width(); ++col) {
            const int sx = x + col;
            if (sx < 0 || sx >= 80) continue;
            const uint8_t s = b.pixels()[row * b.width() + col];
            const uint8_t on = screen_byte(sx, sy);
            for (int p = 0; p < 4; ++p) {
                const int shift = 6 - 2 * p;
                const int v = (s >> shift) & 3;
                if (v != 0 && ((on >> shift) & 3) != v) return false;
            }
        }
    }
    return true;
}

}  // namespace game_test
