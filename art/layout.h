// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Where the programs draw the pictures, in pixels (four to a screen byte) and lines. The art is
// drawn to fit these places.
#include <array>

namespace art::layout {

inline constexpr int screen_w = 320, screen_h = 200;

// The puzzle screen.
inline constexpr int board_x = 20 * 4, board_y = 41;  // reaches the right and bottom edges
inline constexpr int board_w = screen_w - board_x, board_h = screen_h - board_y;
inline constexpr std::array<int, 9> slot_x = {22 * 4, 41 * 4, 61 * 4, 22 * 4, 41 * 4,
                                              61 * 4, 22 * 4, 41 * 4, 61 * 4};
inline constexpr std::array<int, 9> slot_y = {44, 44, 44, 95, 95, 95, 146, 146, 146};
// A piece and its slot picture: 18 bytes by 51 lines (918 pixel bytes). It fits between the
// chute's double lines and leaves a byte or two of board between neighbouring slots.
inline constexpr int piece_w = 18 * 4, piece_h = 51;
inline constexpr int zone_x = 0, zone_y = 93;  // the flip-zone strip, to the bottom edge
inline constexpr int zone_w = 80, zone_h = screen_h - zone_y;
inline constexpr int flip_zone_top = 93, mirror_zone_top = 146, zone_frame_h = 54;
inline constexpr int entry_picture_w = 6 * 4, entry_picture_h = 32;  // at (15, 91) and (59, 91)

// The title animation.
inline constexpr int left_figure_x = 2 * 4, left_figure_y = 65;
inline constexpr int right_figure_x = 43 * 4, right_figure_y = 64;
inline constexpr int reveal_x = 46 * 4, reveal_y = 110, reveal_w = 27 * 4, reveal_h = 62;
inline constexpr int picture4_x = 15 * 4, picture4_y = 140;
inline constexpr int picture5_x = 74 * 4, picture5_y = 65;
inline constexpr int picture6_x = 39 * 4, picture6_y = 80;
// Where the figures travel while they slide in (their top lines), and the slide's band.
inline constexpr int left_slide_y = 80, right_slide_y = 49;

// The fitting demonstration's three slots, 6 bytes by 40 lines.
inline constexpr std::array<int, 3> demo_slot_x = {39 * 4, 47 * 4, 55 * 4};
inline constexpr int demo_slot_y = 130, demo_slot_w = 6 * 4, demo_slot_h = 40;

// The high-score table: names at byte 22, scores at byte 46, lines 120 to 199.
inline constexpr int score_table_x = 22 * 4, score_table_y = 120, score_table_w = (56 - 22) * 4;
inline constexpr int score_table_h = screen_h - score_table_y;

}  // namespace art::layout
