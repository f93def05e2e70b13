// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The picture under the high-score table. The table itself is drawn by the game in colour 2 on
// colour 3 from line 120 down, between byte columns 22 and 56; that area is a plain yellow
// panel here, so that the rows of the table join up into one card.
#include "art/layout.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace art {

namespace lo = layout;

Canvas score_picture() {
    Canvas c(lo::screen_w, lo::screen_h, c_back);
    c.text_centred(lo::screen_w / 2 + 2, 14, "HIGH SCORES", c_red, -1, 2, 3);
    c.text_centred(lo::screen_w / 2, 12, "HIGH SCORES", c_yellow, -1, 2, 3);
    c.text_centred(lo::screen_w / 2, 46, "The ten best players", c_green);
    // Two trophies, one each side of the heading.
    for (const int x : {16, 304 - 32}) {
        c.ellipse(x + 16, 18, 14, 12, c_yellow);
        c.fill_rect(x, 6, 33, 12, c_yellow);
        c.fill_rect(x + 13, 30, 7, 10, c_yellow);
        c.fill_rect(x + 6, 40, 21, 5, c_red);
        c.ellipse(x + 10, 14, 2, 4, c_red);
    }
    c.text_centred(lo::screen_w / 2, 66, "Press c to clear the table,", c_yellow);
    c.text_centred(lo::screen_w / 2, 76, "any other key to go on.", c_yellow);
    // The card the table is written on, and its column heads.
    c.text(lo::score_table_x, lo::score_table_y - 12, "NAME", c_green);
    c.text(46 * 4, lo::score_table_y - 12, "SCORE", c_green);
    c.frame(lo::score_table_x - 4, lo::score_table_y - 3, lo::score_table_w + 8, lo::score_table_h + 3, c_red,
            2);
    c.fill_rect(lo::score_table_x - 2, lo::score_table_y - 1, lo::score_table_w + 4, lo::score_table_h + 1,
                c_yellow);
    // Pieces keep the table company at the sides.
    c.draw(piece_picture(55), 4, 130, true);
    c.draw(piece_picture(1), 244, 130, true);
    return c;
}

}  // namespace art
