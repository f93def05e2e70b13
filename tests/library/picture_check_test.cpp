// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The picture check at its edges, and the rooms of the entries where one kind meets the next.
// Loading pictures through the files is in resource_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/resource/entries.h"
#include "library/resource/pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lib::ResourceFault;

// Builds picture entries in memory and checks which ones fit the room they are to be drawn in. An
// entry starts with width, height and pixel count, each two bytes with the low one first, followed
// by the pixels. The first test passes such entries to check_picture with rooms from on_screen,
// drawn_at, full_screen and game_picture_room, mostly in pairs on either side of a limit. The
// second checks that game_picture_room gives the right limits for entry numbers of each kind.
Bytes picture(uint32_t w, uint32_t h, uint32_t size, size_t bytes) {
    Bytes b = {static_cast<uint8_t>(w),      static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
               static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(size),   static_cast<uint8_t>(size >> 8)};
    b.resize(std::max<size_t>(bytes, 6), 0);
    b.resize(bytes);
    return b;
}
// An entry whose three statements of size agree: 80 x 200 gets the size word 16000 and 16006
// bytes.
Bytes picture(uint32_t w, uint32_t h) {
    return picture(w, h, w * h, 6 + w * h);
}

struct CheckCase {
    const char* what;
    // The limits the entry is judged by; the same picture may fit one room and not another.
    lib::PictureRoom room;
    Bytes entry;
    bool fits;
};

TEST(PictureCheck, EachLimitAtItsEdge) {
    const lib::PictureRoom screen = lib::on_screen("a picture");
    const lib::PictureRoom piece = lib::game_picture_room(lib::entries::piece(0));
    // Some limits by hand: at (2, 80) there are 80 - 2 = 78 bytes and 200 - 80 = 120 lines left.
    // For 256 x 256 the product 65536 is 0 in 16 bits, so the size word agrees with a wrapped
    // product and the entry must still be refused.
    const CheckCase cases[] = {
        {"the whole screen", screen, picture(80, 200), true},
        {"a byte wider than the screen", screen, picture(81, 1), false},
        {"a line taller than the screen", screen, picture(1, 201), false},
        {"no width", screen, picture(0, 5), false},
        {"no height", screen, picture(5, 0), false},
        {"an entry a byte short of its pixels", screen, picture(10, 10, 100, 105), false},
        {"an entry with bytes to spare", screen, picture(10, 10, 100, 120), true},
        {"a size word one too small", screen, picture(10, 10, 99, 106), false},
        {"a size word that wraps at 16 bits", screen, picture(256, 256, 0, 6), false},
        {"an entry shorter than a header", screen, Bytes(5, 1), false},
        {"drawn at (2, 80): the most", lib::drawn_at("", 2, 80), picture(78, 120), true},
        {"drawn at (2, 80): a byte too wide", lib::drawn_at("", 2, 80), picture(79, 120), false},
        {"drawn at (2, 80): a line too tall", lib::drawn_at("", 2, 80), picture(78, 121), false},
        {"a full screen", lib::full_screen(""), picture(80, 200), true},
        {"a full screen a line short", lib::full_screen(""), picture(80, 199), false},
        {"a piece just taller than its first line", piece, picture(18, 51), true},
        {"a piece no taller than its first line", piece, picture(18, 50), false},
        {"a piece that fills the sprite buffers", piece, picture(14, 71), true},  // 994 pixel bytes
        {"a piece a byte over them", piece, picture(5, 199), false},              // 995
    };
    for (const CheckCase& c : cases) {
        std::string why;
        const ResourceFault f =
            lib::check_picture(c.entry.data(), static_cast<uint32_t>(c.entry.size()), c.room, why);
        EXPECT_EQ(f, c.fits ? ResourceFault::none : ResourceFault::bad_picture) << c.what << ":" << why;
        // The reason and the result go together: text for a refused picture, none for one that
        // fits.
        EXPECT_EQ(why.empty(), c.fits) << c.what;
    }
}

TEST(PictureCheck, RoomsChangeWhereOneKindOfEntryMeetsTheNext) {
    namespace en = lib::entries;
    auto room = lib::game_picture_room;
    // Full screen only where the programs rely on it; the pages and the demonstration's
    // backdrop need only fit on the screen.
    EXPECT_EQ(room(en::title_backdrop).min_height, lib::screen_lines);
    EXPECT_EQ(room(en::closing_picture).min_height, lib::screen_lines);
    // The first and last page stand for the range, next to the demonstration's backdrop.
    for (const uint16_t n : {en::demo_backdrop, en::page(0), en::page(13)}) {
        // Dimensions start at 1, so an empty picture is refused even where any smaller size will
        // do.
        EXPECT_EQ(room(n).min_width, 1) << n;
        EXPECT_EQ(room(n).min_height, 1) << n;
        EXPECT_EQ(room(n).max_width, lib::screen_bytes) << n;
        EXPECT_EQ(room(n).max_height, lib::screen_lines) << n;
    }
    EXPECT_EQ(room(en::board).min_height, 1);
    EXPECT_EQ(room(en::piece(0)).buffer_size, lib::sprite_buffer_size);
    // Both piece(0) and piece(60) must carry the sprite buffer limit; a range that ended early
    // would lose it for the later pieces.
    EXPECT_EQ(room(en::piece(60)).buffer_size, lib::sprite_buffer_size);
    // slot(0) has neither of the piece limits: no sprite buffer size, and a height of 1 is enough.
    EXPECT_EQ(room(en::slot(0)).buffer_size, 0);
    EXPECT_EQ(room(en::slot(0)).min_height, 1);
}

}  // namespace
