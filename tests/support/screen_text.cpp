// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/support/screen_text.h"

#include "library/graphics/font.h"

namespace testing_support {

// Reads text back from an image by comparing each 8 by 8 cell with the font's glyphs in order and
// taking the first that matches in all 64 pixels.
std::string text_in(const Image& img, int x, int y, int cells, uint32_t ink) {
    std::string out;
    for (int c = 0; c < cells; ++c) {
        char found = '?';
        for (int g = 0; g < lib::glyph_count && found == '?'; ++g) {
            bool same = true;
            for (int r = 0; r < 8 && same; ++r)
                for (int p = 0; p < 8 && same; ++p) {
                    const bool bit = (lib::font_glyphs[static_cast<size_t>(g * 8 + r)] & (0x80 >> p)) != 0;
                    // Four pixels to a byte: with x = 10, cell 1 starts at pixel 4 * 12 = 48.
                    same = bit == (img.pixel(4 * (x + 2 * c) + p, y + r) == ink);
                }
            if (same) found = static_cast<char>(lib::first_glyph + g);
        }
        out += found;
    }
    return out;
}

}  // namespace testing_support
