// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The puzzle screen's pictures. The board's slot cells are one plain colour: a slot picture
// (the plate with its hole) may be drawn at any of the nine cells and must match the board
// round it.
#include "art/layout.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace art {

namespace lo = layout;

Canvas board_picture() {
    Canvas c(lo::board_w, lo::board_h, plate_colour);
    // Grooves between the columns of slots, outside every cell.
    const int left_gap = lo::slot_x[1] - lo::board_x - 4, right_gap = lo::slot_x[2] - lo::board_x - 6;
    for (const int x : {left_gap + 1, right_gap + 1}) {
        c.fill_rect(x, 3, 2, c.height() - 6, c_red);
        c.fill_rect(x + 2, 3, 1, c.height() - 6, c_yellow);
    }
    // A raised rim: yellow outside, red inside.
    c.frame(0, 0, c.width(), c.height(), c_yellow, 2);
    c.frame(2, 2, c.width() - 4, c.height() - 4, c_red, 1);
    // Screw heads in the left margin, clear of the cells.
    for (const int y : {28, 79, 130}) c.ellipse(4, y, 1, 2, c_yellow);
    return c;
}

namespace {

// A glyph of the font, two pixels a font pixel, turned as the zone turns a piece.
Canvas sample_letter(bool flip, bool mirror) {
    Canvas f(16, 16);
    f.text(0, 0, "F", c_yellow, -1, 2, 2);
    // The glyph uses 7 of its 8 columns; centre the 14 pixels before turning.
    Canvas centred(16, 16);
    centred.draw(f, 1, 1, true);
    if (flip) centred = centred.flipped();
    if (mirror) centred = centred.mirrored();
    return centred;
}

void zone(Canvas& c, int top, const char* line1, const char* line2, bool flip) {
    c.frame(0, top, lo::zone_w, lo::zone_frame_h, c_red);
    c.text_centred(40, top + 4, line1, c_yellow);
    c.text_centred(40, top + 13, line2, c_green);
    const int icon_y = top + 28;
    c.draw(sample_letter(false, false), 12, icon_y, true);
    c.draw(sample_letter(flip, !flip), 52, icon_y, true);
    // The arrow between the two letters: up and down for the flip, left and right for the mirror.
    if (flip) {
        c.fill_rect(39, icon_y, 2, 16, c_green);
        c.polygon({{35, icon_y + 4}, {40, icon_y - 1}, {45, icon_y + 4}}, c_green);
        c.polygon({{35, icon_y + 12}, {45, icon_y + 12}, {40, icon_y + 17}}, c_green);
    } else {
        c.fill_rect(32, icon_y + 7, 16, 2, c_green);
        c.polygon({{33, icon_y + 3}, {33, icon_y + 13}, {28, icon_y + 8}}, c_green);
        c.polygon({{47, icon_y + 3}, {52, icon_y + 8}, {47, icon_y + 13}}, c_green);
    }
}

}  // namespace

Canvas zone_strip_picture() {
    Canvas c(lo::zone_w, lo::zone_h, c_back);
    zone(c, lo::flip_zone_top - lo::zone_y, "UPSIDE", "DOWN", true);
    zone(c, lo::mirror_zone_top - lo::zone_y, "MIRROR", "IMAGE", false);
    return c;
}

Canvas entry_screen_picture() {
    // A small computer with a face on its screen: the computer player.
    Canvas c(lo::entry_picture_w, lo::entry_picture_h, c_back);
    c.fill_rect(1, 0, 22, 19, c_yellow);
    c.fill_rect(3, 2, 18, 15, c_green);
    c.fill_rect(7, 6, 2, 3, c_back);
    c.fill_rect(15, 6, 2, 3, c_back);
    c.polyline({{7, 12}, {9, 14}, {15, 14}, {17, 12}}, c_back);
    c.fill_rect(9, 19, 6, 3, c_yellow);
    c.polygon({{2, 23}, {22, 23}, {24, 31}, {0, 31}}, c_yellow);
    for (int y = 25; y < 31; y += 3)
        for (int x = 3 + (y & 1); x < 21; x += 3) c.set(x, y, c_red);
    return c;
}

}  // namespace art
