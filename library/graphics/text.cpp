// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/text.h"

#include <cstring>

#include "library/graphics/font.h"
#include "library/graphics/screen.h"
#include "library/sound/speaker.h"

namespace lib {

namespace {
TextStyle g_style;

// The click after each typed letter.
constexpr uint16_t click_divisor = 723;
constexpr uint16_t click_delay = 3500;
}  // namespace

TextStyle& text_style() {
    return g_style;
}
void reset_text_style() {
    g_style = TextStyle{};
}

void draw_text(int16_t x, int16_t y, const char* s) {
    // The step also runs for a skipped code, so later characters keep their places.
    for (; *s != '\0'; ++s, x = static_cast<int16_t>(x + 2)) {
        const int code = static_cast<uint8_t>(*s);
        // A code without a glyph leaves its cell as it was.
        if (code < first_glyph || code > last_glyph) continue;
        const uint8_t* glyph = &font_glyphs[static_cast<size_t>(code - first_glyph) * 8];
        // Counted apart from i because double height uses two screen lines for each glyph line.
        int line = y;
        for (int i = 0; i < 8; ++i) {
            const uint16_t w = double_bits[glyph[i]];
            // w holds both bits of each lit pixel, so it selects between the two colours pixel by
            // pixel. Glyph byte 0x80 gives w = 0x00C0: only the leftmost pixel takes the
            // foreground.
            const uint16_t v = static_cast<uint16_t>((~w & g_style.background) | (w & g_style.foreground));
            screen_write_word(static_cast<uint16_t>(row_offset[line++] + x), v);
            // Eight XORs cancel out, so each glyph starts with the caller's colours. v is already
            // computed, so the second line of a double-height pair matches the first.
            g_style.foreground ^= g_style.foreground_toggle;
            g_style.background ^= g_style.background_toggle;
            if (g_style.double_height != 0)
                screen_write_word(static_cast<uint16_t>(row_offset[line++] + x), v);
        }
    }
}

namespace {
int16_t centred_column(const char* s) {
    // A character is two bytes wide, so half the text's width in bytes equals its length. Five
    // characters start at 15 and end before 25.
    return static_cast<int16_t>(20 - static_cast<int16_t>(std::strlen(s)));
}
}  // namespace

int16_t draw_text_centred(int16_t y, const char* s) {
    draw_text(centred_column(s), y, s);
    return static_cast<int16_t>(std::strlen(s));
}

void draw_char(int16_t x, int16_t y, uint8_t c) {
    const char one[2] = {static_cast<char>(c), '\0'};
    draw_text(x, y, one);
}

// n must lie in 0-9999, since each quotient becomes a single character. 407 is drawn as 0, 4, 0,
// 7.
void draw_number(int16_t x, int16_t y, int16_t n) {
    for (int16_t d : {1000, 100, 10, 1}) {
        draw_char(x, y, static_cast<uint8_t>('0' + n / d));
        n = static_cast<int16_t>(n % d);
        x = static_cast<int16_t>(x + 2);
    }
}

int16_t type_text_centred(int16_t y, const char* s) {
    // Taken once from the whole string, so the letters land where draw_text_centred would put
    // them.
    int16_t x = centred_column(s);
    for (const char* p = s; *p != '\0'; ++p, x = static_cast<int16_t>(x + 2)) {
        draw_char(x, y, static_cast<uint8_t>(*p));
        beep(click_divisor, 1, click_delay, click_delay);
    }
    return static_cast<int16_t>(std::strlen(s));
}

}  // namespace lib
