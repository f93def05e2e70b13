// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Both data files' entries, in entry order, from the pictures that the other files of art/ draw.
#include "art/art.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace art {

std::vector<Entry> game_data_entries() {
    std::vector<Entry> e;
    for (const Canvas& c : title_pictures()) e.push_back(c.to_bitmap());     // 0 to 12
    for (const Canvas& c : instruction_pages()) e.push_back(c.to_bitmap());  // 13 to 26
    e.push_back(board_picture().to_bitmap());                                // 27
    e.push_back(zone_strip_picture().to_bitmap());                           // 28
    e.push_back(entry_screen_picture().to_bitmap());                         // 29
    std::vector<Canvas> pieces;
    for (int s = 0; s < shape_count; ++s) pieces.push_back(piece_picture(s));
    for (const Canvas& p : pieces) e.push_back(p.to_bitmap());                // 30 to 90
    for (const Canvas& p : pieces) e.push_back(slot_picture(p).to_bitmap());  // 91 to 151
    return e;
}

std::vector<Entry> score_file_entries() {
    return {score_picture().to_bitmap(), Entry(120, 0), Entry(20, 0)};
}

}  // namespace art
