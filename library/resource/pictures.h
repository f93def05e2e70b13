// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What every picture the programs load must be: a bitmap whose header describes bytes that its
// entry holds, no larger than the place where it is drawn or the buffer it is copied into. The
// limits of each place are named here once; the loaders check every picture against them when
// it is loaded, and dbtool verify checks the files against the same table.
#include <cstdint>
#include <string>

#include "library/resource/container.h"

namespace lib {

// A bitmap's header: width in bytes, height in lines, size in pixel bytes (16 bits each).
inline constexpr uint16_t picture_header_size = 6;
// The screen: 80 bytes (four pixels each) by 200 lines.
inline constexpr uint16_t screen_bytes = 80;
inline constexpr uint16_t screen_lines = 200;
// The game's two sprite buffers, header included: a piece is copied into them whole.
inline constexpr uint16_t sprite_buffer_size = 1000;
// A piece first shows at line -50, so only a piece taller than that is seen as it falls in.
inline constexpr uint16_t piece_first_line = 50;
// The game loads nothing at or above this arena offset: the panel's two buffers lie there.
inline constexpr uint16_t game_load_limit = 20000;

// The room a picture has: the least and the most it may measure, and the buffer it is copied
// into whole (0 for none).
struct PictureRoom {
    const char* what;  // for a message: "the board"
    uint16_t min_width = 1;
    uint16_t min_height = 1;
    uint16_t max_width = screen_bytes;
    uint16_t max_height = screen_lines;
    uint16_t buffer_size = 0;
};

// Drawn with clipping anywhere: any size the screen holds.
constexpr PictureRoom on_screen(const char* what) {
    return PictureRoom{what};
}
// Drawn whole at (x, y) without clipping: it must end on the screen.
constexpr PictureRoom drawn_at(const char* what, uint16_t x, uint16_t y) {
    return PictureRoom{what, 1, 1, static_cast<uint16_t>(screen_bytes - x),
                       static_cast<uint16_t>(screen_lines - y)};
}
constexpr PictureRoom full_screen(const char* what) {
    return PictureRoom{what, screen_bytes, screen_lines, screen_bytes, screen_lines};
}

// What entry n of VAR_OZOR.DB must be, wherever either program draws it.
PictureRoom game_picture_room(uint16_t n);
// Entry 0 of QOB_ZANH.DB, drawn under the score table.
inline constexpr PictureRoom score_picture_room = full_screen("the score picture");

// Checks the picture in block, entry_size bytes as loaded, against room: none, or bad_picture
// with the reason in why (" the board: 200 x 300 needs 60006 bytes; the entry holds 1006").
ResourceFault check_picture(const uint8_t* block, uint32_t entry_size, const PictureRoom& room,
                            std::string& why);

}  // namespace lib
