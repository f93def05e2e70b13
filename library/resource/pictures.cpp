// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/resource/pictures.h"

#include "library/resource/entries.h"

namespace lib {

namespace {

namespace en = entries;

uint16_t word_at(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::string size_text(uint32_t w, uint32_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

std::string range_text(uint16_t low, uint16_t high, const char* unit) {
    if (low == high) return std::to_string(low) + " " + unit;
    return std::to_string(low) + " to " + std::to_string(high) + " " + unit;
}

// The title draws its pictures without clipping, so each must end on the screen at the
// lowest and rightmost place it is drawn: the left figure comes up from line 80 to 65, the
// right one goes down from line 49 to 64.
constexpr PictureRoom title_left_figure = drawn_at("the left title figure", 2, 80);
constexpr PictureRoom title_right_figure = drawn_at("the right title figure", 43, 64);
constexpr PictureRoom title_left_pose = drawn_at("a pose of the left title figure", 2, 65);
constexpr PictureRoom title_right_pose = drawn_at("a pose of the right title figure", 43, 64);
// Only columns 0 to 26 of rows 0 to 61 are drawn, one column at a time.
constexpr PictureRoom title_reveal = {"the revealed title picture", 27, 62};
// A piece is copied whole into the sprite buffers, and falls in from line -50.
constexpr PictureRoom piece = {"a piece",         1, piece_first_line + 1, screen_bytes, screen_lines,
                               sprite_buffer_size};

}  // namespace

PictureRoom game_picture_room(uint16_t n) {
    switch (n) {
        case en::title_backdrop:
            return full_screen("the title backdrop");
        case en::title_left_figure:
            return title_left_figure;
        case en::title_right_figure:
            return title_right_figure;
        case en::title_reveal:
            return title_reveal;
        case en::title_picture_4:
            return drawn_at("a title picture", 15, 140);
        case en::title_picture_5:
            return drawn_at("a title picture", 74, 65);
        case en::title_picture_6:
            return drawn_at("a title picture", 39, 80);
        case en::title_left_pose_1:
        case en::title_left_pose_2:
            return title_left_pose;
        case en::title_right_pose_1:
        case en::title_right_pose_2:
            return title_right_pose;
        // Drawn over the cleared screen at (0, 0): the slots it lacks are read as colour 0.
        case en::demo_backdrop:
            return drawn_at("the demonstration backdrop", 0, 0);
        case en::closing_picture:
            return full_screen("the closing picture");
        case en::board:
            return on_screen("the board");
        case en::zone_strip:
            return on_screen("the flip-zone strip");
        case en::entry_picture:
            return on_screen("the name-entry picture");
        default:
            break;
    }
    // A page is drawn at (0, 0) over what is on the screen, so it need only fit on it.
    if (n >= en::first_page && n < en::first_page + en::page_count)
        return drawn_at("an instruction page", 0, 0);
    if (n >= en::first_piece && n < en::first_piece + en::shape_count) return piece;
    if (n >= en::first_slot && n < en::first_slot + en::shape_count) return on_screen("a slot picture");
    return on_screen("a picture");
}

ResourceFault check_picture(const uint8_t* block, uint32_t entry_size, const PictureRoom& room,
                            std::string& why) {
    why = std::string(" ") + room.what + ": ";
    if (entry_size < picture_header_size) {
        why += std::to_string(entry_size) + " bytes, too few for a picture's " +
               std::to_string(picture_header_size) + "-byte header";
        return ResourceFault::bad_picture;
    }
    const uint32_t w = word_at(block), h = word_at(block + 2), size = word_at(block + 4);
    const uint32_t needed = picture_header_size + w * h;
    if (needed > entry_size) {
        why += size_text(w, h) + " needs " + std::to_string(needed) + " bytes; the entry holds " +
               std::to_string(entry_size);
        return ResourceFault::bad_picture;
    }
    if (size != w * h) {
        why += size_text(w, h) + " is " + std::to_string(w * h) + " pixel bytes; its header says " +
               std::to_string(size);
        return ResourceFault::bad_picture;
    }
    if (w < room.min_width || w > room.max_width || h < room.min_height || h > room.max_height) {
        why += size_text(w, h) + "; it must be " + range_text(room.min_width, room.max_width, "bytes wide") +
               " and " + range_text(room.min_height, room.max_height, "lines tall");
        return ResourceFault::bad_picture;
    }
    if (room.buffer_size != 0 && needed > room.buffer_size) {
        why += std::to_string(needed) + " bytes with its header; its buffers hold " +
               std::to_string(room.buffer_size);
        return ResourceFault::bad_picture;
    }
    why.clear();
    return ResourceFault::none;
}

}  // namespace lib
