// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Which entry of each data file holds what: the numbers the programs load.
#include <cstdint>

namespace lib::entries {

// --- VAR_OZOR.DB: every entry a bitmap -----------------------------------------------------
inline constexpr char game_data_file[] = "VAR_OZOR.DB";

// Title program: the animation pictures, loaded one after another.
inline constexpr uint16_t title_backdrop = 0;      // full screen, at (0, 0)
inline constexpr uint16_t title_left_figure = 1;   // slides to (2, 65)
inline constexpr uint16_t title_right_figure = 2;  // slides to (43, 64)
inline constexpr uint16_t title_reveal = 3;        // revealed column by column at (46, 110)
inline constexpr uint16_t title_picture_4 = 4;     // at (15, 140)
inline constexpr uint16_t title_picture_5 = 5;     // at (74, 65)
inline constexpr uint16_t title_picture_6 = 6;     // at (39, 80)
inline constexpr uint16_t title_left_pose_1 = 7;   // at (2, 65)
inline constexpr uint16_t title_right_pose_1 = 8;  // at (43, 64)
inline constexpr uint16_t title_left_pose_2 = 9;
inline constexpr uint16_t title_right_pose_2 = 10;
inline constexpr uint16_t title_picture_count = 11;  // entries 0 to 10 are kept together
inline constexpr uint16_t demo_backdrop = 11;        // the fitting demonstration, three slots
inline constexpr uint16_t closing_picture = 12;      // full screen
inline constexpr uint16_t first_page = 13;           // fourteen instruction pages, 13 to 26
inline constexpr uint16_t page_count = 14;

// Game program.
inline constexpr uint16_t board = 27;          // at (20, 41)
inline constexpr uint16_t zone_strip = 28;     // at (0, 93), levels 2 and 3
inline constexpr uint16_t entry_picture = 29;  // the name-entry screen's picture
inline constexpr uint16_t shape_count = 61;    // shapes 0 to 60
inline constexpr uint16_t first_piece = 30;    // piece of shape s: 30 + s
inline constexpr uint16_t first_slot = 91;     // slot picture of shape s: 91 + s
inline constexpr uint16_t game_data_count = 152;

constexpr uint16_t page(uint16_t k) {
    return static_cast<uint16_t>(first_page + k);
}
constexpr uint16_t piece(uint16_t s) {
    return static_cast<uint16_t>(first_piece + s);
}
constexpr uint16_t slot(uint16_t s) {
    return static_cast<uint16_t>(first_slot + s);
}

// --- QOB_ZANH.DB: the high-score file ------------------------------------------------------
inline constexpr char score_file[] = "QOB_ZANH.DB";
inline constexpr uint16_t score_picture = 0;  // full-screen bitmap under the table
inline constexpr uint16_t score_names = 1;    // ten 12-byte name records, stored plain
inline constexpr uint16_t score_values = 2;   // ten 16-bit scores, stored plain
inline constexpr uint16_t score_names_size = 120;
inline constexpr uint16_t score_values_size = 20;
inline constexpr uint16_t score_file_count = 3;

}  // namespace lib::entries
