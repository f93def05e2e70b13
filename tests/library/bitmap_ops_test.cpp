// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/bitmap_ops.h"

#include <gtest/gtest.h>

#include <array>

#include "library/graphics/graphics.h"
#include "tests/library/bitmap_fixture.h"

namespace {

using test_bitmaps::fill_screen_pattern;
using test_bitmaps::make_bitmap;
using test_bitmaps::screen_at;

// Draws, reads, flips, mirrors and merges small bitmaps and compares the bytes that result, on the
// machine's screen or in the record itself. Screen tests first lay down the fixture's pattern,
// keep a copy of video memory and then check what changed and what did not. Positions count bytes
// across and lines down, and each byte holds four two-bit pixels. The fixture resets the machine
// and the graphics state before a test; the table and merge tests touch neither and do without it.
class BitmapOpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_graphics();
    }
};

TEST(BitmapTables, SampleEntries) {
    EXPECT_EQ(lib::transparency_mask[0x00], 0xFF);
    EXPECT_EQ(lib::transparency_mask[0xFF], 0x00);
    // 0x30 is the pixels 0,3,0,0, so the mask clears the second pixel and keeps the rest: 0xCF.
    // 0x41 is 1,0,0,1, which keeps the middle two: 0x3C.
    EXPECT_EQ(lib::transparency_mask[0x30], 0xCF);
    EXPECT_EQ(lib::transparency_mask[0x41], 0x3C);
    // 0x1B is the pixels 0,1,2,3 and turns into 3,2,1,0, which is 0xE4. The two bits inside a
    // pixel keep their order; a plain bit reversal would give 0xD8.
    EXPECT_EQ(lib::pixel_reverse[0x1B], 0xE4);
    EXPECT_EQ(lib::pixel_reverse[0xC0], 0x03);
    // Reversing twice must give the byte back for all 256 values, since mirroring a bitmap twice
    // depends on it.
    for (int s = 0; s < 256; ++s) EXPECT_EQ(lib::pixel_reverse[lib::pixel_reverse[s]], s);
}

// Where a 10-wide, 51-high bitmap lands at each edge: the first record column and row drawn,
// the screen column and line they land on, and how many of each.
struct ClipCase {
    // Signed, because a bitmap may start left of the screen or above it.
    int16_t x, y;
    uint16_t w, h;
    // For the left case, x = -2 with width 10: record columns 0 and 1 are cut, so first_col is 2,
    // screen_x is 0 and cols is 8.
    int first_col, first_row, screen_x, screen_y, cols, rows;
};

TEST_F(BitmapOpsTest, PutClipsAtEveryEdge) {
    const ClipCase cases[] = {
        {-2, 10, 10, 5, 2, 0, 0, 10, 8, 5},    // left
        {75, 10, 10, 5, 0, 0, 75, 10, 5, 5},   // right
        {3, -50, 4, 51, 0, 50, 3, 0, 4, 1},    // top: only the last row
        {3, 190, 4, 20, 0, 0, 3, 190, 4, 10},  // bottom
        {-1, -1, 3, 3, 1, 1, 0, 0, 2, 2},      // top left corner
        {78, 198, 4, 4, 0, 0, 78, 198, 2, 2},  // bottom right corner
        {0, 0, 80, 200, 0, 0, 0, 0, 80, 200},  // exactly the screen
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        // Each case starts from a fresh pattern, or the bitmap of the case before would still be
        // on the screen.
        pc::reset_machine();
        fill_screen_pattern();
        // Plain auto makes this a copy, so it keeps the screen as it was before the drawing.
        const auto before = pc::machine().video();
        auto b = make_bitmap(c.w, c.h, 1);
        lib::put_bitmap(c.x, c.y, b.bitmap());
        int changed_or_kept = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 80; ++x) {
                // Goes back from a screen place to the record: in the left case x = 0 gives column
                // 2. Outside the drawn area the result may be negative, so it is used as an index
                // only when inside holds.
                const int col = x - c.screen_x + c.first_col;
                const int row = y - c.screen_y + c.first_row;
                const bool inside =
                    x >= c.screen_x && x < c.screen_x + c.cols && y >= c.screen_y && y < c.screen_y + c.rows;
                const uint8_t expect = inside ? b.pixels()[row * c.w + col] : before[lib::row_offset[y] + x];
                // Counted instead of checked one by one, so that a wrong clip gives one failure
                // and not up to 16000.
                if (screen_at(x, y) != expect) ++changed_or_kept;
            }
        EXPECT_EQ(changed_or_kept, 0);
    }
}

TEST_F(BitmapOpsTest, NothingVisibleDrawsNothing) {
    fill_screen_pattern();
    const auto before = pc::machine().video();
    // Each place is the nearest one with nothing to see: 10 columns from -10 end at -1, and 51
    // lines from -51 end at -1.
    const std::array<std::array<int16_t, 2>, 4> places = {{{-10, 0}, {80, 0}, {0, -51}, {0, 200}}};
    for (const auto& p : places) {
        auto b = make_bitmap(10, 51, 1);
        lib::put_bitmap(p[0], p[1], b.bitmap());
        lib::get_bitmap(p[0], p[1], b.bitmap());
        // Reading from off the screen must leave the record's own first pixel, 1, in place.
        EXPECT_EQ(b.pixels()[0], 1);
    }
    EXPECT_EQ(pc::machine().video(), before);
}

TEST_F(BitmapOpsTest, GetKeepsOffScreenBytesAndReadsTheRest) {
    fill_screen_pattern();
    auto b = make_bitmap(4, 3, 100);
    lib::get_bitmap(-2, 198, b.bitmap());
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // The value make_bitmap put there: 100 plus the pixel's index.
            const uint8_t old = static_cast<uint8_t>(100 + row * 4 + col);
            const bool on = col >= 2 && row < 2;
            EXPECT_EQ(b.pixels()[row * 4 + col], on ? screen_at(col - 2, 198 + row) : old)
                << row << "," << col;
        }
}

TEST_F(BitmapOpsTest, FlipAndMirrorTwiceGiveTheStartBack) {
    // The header says 1 x 1, but there is room for 64 pixel bytes to work in.
    auto scratch = make_bitmap(1, 1, 0, 64);
    auto b = make_bitmap(3, 5, 0x10);
    // Header and pixels together, so the comparisons below also catch a changed width, height or
    // size.
    const auto start = b.bytes;
    lib::flip_bitmap(b.bitmap(), scratch.bitmap());
    EXPECT_EQ(b.pixels()[0], 0x10 + 12);  // bottom row on top
    EXPECT_EQ(b.pixels()[6], 0x10 + 6);   // middle row stays
    EXPECT_EQ(b.pixels()[12], 0x10);
    lib::flip_bitmap(b.bitmap(), scratch.bitmap());
    EXPECT_EQ(b.bytes, start);
    lib::mirror_bitmap(b.bitmap(), scratch.bitmap());
    // Mirroring swaps the bytes of a row and also the pixels in each byte, so the first byte is
    // the reversed third one, 0x12.
    EXPECT_EQ(b.pixels()[0], lib::pixel_reverse[0x12]);
    EXPECT_EQ(b.pixels()[2], lib::pixel_reverse[0x10]);
    lib::mirror_bitmap(b.bitmap(), scratch.bitmap());
    EXPECT_EQ(b.bytes, start);
}

TEST_F(BitmapOpsTest, MirrorSamplesAndScratchHeaderKept) {
    auto scratch = make_bitmap(7, 9, 0, 16);
    auto one = make_bitmap(1, 1);
    one.pixels()[0] = 0x1B;
    lib::mirror_bitmap(one.bitmap(), scratch.bitmap());
    EXPECT_EQ(one.pixels()[0], 0xE4);
    auto two = make_bitmap(2, 1);
    two.pixels()[0] = 0x1B;
    two.pixels()[1] = 0x00;
    lib::mirror_bitmap(two.bitmap(), scratch.bitmap());
    EXPECT_EQ(two.pixels()[0], 0x00);
    EXPECT_EQ(two.pixels()[1], 0xE4);
    EXPECT_EQ(scratch.bitmap().width(), 7);
    EXPECT_EQ(scratch.bitmap().height(), 9);
}

TEST_F(BitmapOpsTest, FillBoxThenPuttingTheSaveBackRestoresTheScreen) {
    fill_screen_pattern();
    const auto before = pc::machine().video();
    // The box below needs 40 * 74 = 2960 pixel bytes, which fits in the 5000 set aside behind a 1
    // x 1 header.
    auto save = make_bitmap(1, 1, 0, 5000);
    auto box = make_bitmap(1, 1, 0, 5000);
    // A value that matches no box here, so a rewritten size word would show.
    save.bitmap().set_size(1234);
    lib::fill_box(0, 0, 40, 74, 0xFF, save.bitmap(), box.bitmap());
    EXPECT_EQ(screen_at(0, 0), 0xFF);
    EXPECT_EQ(screen_at(39, 73), 0xFF);
    EXPECT_EQ(screen_at(40, 73), before[lib::row_offset[73] + 40]);
    EXPECT_EQ(screen_at(0, 74), before[lib::row_offset[74]]);
    EXPECT_EQ(save.bitmap().width(), 40);
    EXPECT_EQ(box.bitmap().height(), 74);
    EXPECT_EQ(save.bitmap().size(), 1234);  // sizes are left alone
    // This works because fill_box left the old screen bytes and the 40 x 74 dimensions in save.
    lib::put_bitmap(0, 0, save.bitmap());
    EXPECT_EQ(pc::machine().video(), before);
}

TEST(MergeMasked, ColourZeroIsTransparent) {
    struct Case {
        uint8_t sprite, dest, expect;
    };
    // The last case by hand: sprite 0x41 has mask 0x3C, 0xAA & 0x3C is 0x28, and with 0x41 added
    // that makes 0x69.
    const Case cases[] = {
        {0x00, 0x5A, 0x5A}, {0xFF, 0x12, 0xFF}, {0x30, 0xFF, 0xFF}, {0x30, 0x00, 0x30}, {0x41, 0xAA, 0x69}};
    for (const Case& c : cases) {
        uint8_t d = c.dest;
        lib::merge_masked(1, &c.sprite, &d);
        // The casts to int make the stream print numbers; a uint8_t would print as a character.
        EXPECT_EQ(d, c.expect) << std::hex << int(c.sprite) << " over " << int(c.dest);
    }
}

}  // namespace
