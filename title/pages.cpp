// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/pages.h"

#include "library/graphics/graphics.h"
#include "library/input/field_hint.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "title/menu.h"
#include "title/title_drawing.h"
#include "title/title_input.h"
#include "title/title_state.h"

namespace title {

void show_pages() {
    TitleState& s = title_state();
    for (uint16_t k = 0; k < lib::entries::page_count; ++k) {
        lib::arena().top = lib::arena().mark;
        s.page = lib::Bitmap(lib::load_game_picture(lib::entries::page(k)));
        lib::set_background(9);
        // Drawn over whatever is on the screen; the pages cover it whole.
        put_bitmap_unclipped(0, 0, s.page);
        // The page waits for Space alone; the whole screen is the page.
        const lib::FieldHint hint(0, 0, 0, 0, ' ', ' ');
        while (wait_input() != ' ') refuse_key();
    }
}

}  // namespace title
