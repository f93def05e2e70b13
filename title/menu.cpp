// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/menu.h"

#include <cstring>

#include "library/graphics/graphics.h"
#include "library/input/field_hint.h"
#include "library/sound/sound.h"
#include "title/pages.h"
#include "title/title_input.h"

namespace title {

namespace {

constexpr uint16_t dim = 0x5555;     // colour 1
constexpr uint16_t bright = 0xFFFF;  // colour 3

void draw_menu() {
    lib::set_video_mode(4);
    lib::set_background(0);
    lib::set_cga_palette(4);
    lib::set_palette_registers(1, 2, 4, 22);
    lib::TextStyle& t = lib::text_style();
    t.double_height = 1;
    t.foreground = 0xFFFF;
    t.background = 0;
    t.foreground_toggle = 0;
    t.background_toggle = 0;
    draw_text_tricolour(16, 75, dim, bright, dim, "Press", " P ", "To Start Program");
    draw_text_tricolour(16, 95, dim, bright, dim, "Press", " I ", "For Instructions");
}

}  // namespace

void draw_text_tricolour(int16_t x, int16_t y, uint16_t fg1, uint16_t fg2, uint16_t fg3, const char* s1,
                         const char* s2, const char* s3) {
    lib::TextStyle& t = lib::text_style();
    t.foreground = fg1;
    lib::draw_text(x, y, s1);
    // Each character advances x by 2: "Press" at 16 puts the second string at 26, and the three
    // characters of " P " put the third at 32.
    x = static_cast<int16_t>(x + 2 * std::strlen(s1));
    t.foreground = fg2;
    lib::draw_text(x, y, s2);
    x = static_cast<int16_t>(x + 2 * std::strlen(s2));
    t.foreground = fg3;
    lib::draw_text(x, y, s3);
}

void refuse_key() {
    lib::beep(2000, 1, 20000, 1);
}

void menu() {
    for (;;) {
        draw_menu();
        for (;;) {
            // The hint lives for one key only: it is made anew for each wait and is gone before
            // the pages are shown.
            const lib::FieldHint hint(16, 75, 24, 36, 'p');
            // Kept on purpose: an extended key's second code counts like a letter, so the down
            // arrow (80) starts the program like "P" and PgUp (73) opens the pages like "I".
            const uint16_t key = wait_key();
            if (key == 'p' || key == 'P') return;
            if (key == 'i' || key == 'I') break;
            refuse_key();
        }
        show_pages();
    }
}

}  // namespace title
