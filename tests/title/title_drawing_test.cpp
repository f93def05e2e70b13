// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title program's own puts and gets, the recolouring pass and the masked merge.
#include "title/title_drawing.h"

#include <gtest/gtest.h>

#include "library/graphics/bitmap_ops.h"
#include "tests/title/title_fixtures.h"
#include "title/title_state.h"

namespace {

using namespace title_test;
using lib::Bitmap;

// Draws small numbered pictures on a cleared screen and reads the bytes back, so that a wrong
// value tells which bitmap column and row landed there. The machine and the title state are reset
// before each test, and a test that draws again on a clean screen resets the machine once more,
// because counting the bytes that differ from 0 takes in the whole video memory. The recolouring
// and merge tests stay in memory: the first takes its mask from the title state, the second works
// on plain arrays.
class TitleDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        title::reset_title_state();
    }
};

// Pixel byte (c, r) of the fixture is 16 * r + c + 1, never 0, so drawn bytes show.
std::vector<uint8_t> numbered(uint16_t w, uint16_t h) {
    // The value has to stay below 256 to fit its byte, which the small heights used here ensure.
    // Past 16 columns values repeat: column 34 of row 0 gives 35, and so does column 2 of row 2.
    return make_bitmap(w, h, [](int c, int r) { return 16 * r + c + 1; });
}

TEST_F(TitleDrawing, UnclippedPutAndGetCopyWholeRowsThroughBothBanks) {
    auto src = numbered(3, 4);
    title::put_bitmap_unclipped(10, 7, Bitmap(src.data()));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(screen_byte(10 + c, 7 + r), 16 * r + c + 1) << r << "," << c;
    EXPECT_EQ(bytes_not(0), 12);

    // The source bytes run from 1 to 51, so a 0xEE left over would show a pixel that was not
    // copied back.
    auto back = solid(3, 4, 0xEE);
    title::get_bitmap_unclipped(10, 7, Bitmap(back.data()));
    EXPECT_EQ(back, src);  // header untouched, pixels copied back
}

// Where drawn is 0, cols and rows are 0 too: the count of changed bytes must then be 0 and the
// pixel loop does not run.
struct ClipCase {
    const char* what;
    int16_t x, y;
    uint16_t w, h;
    int16_t drawn;
    int first_col, first_row;  // bitmap column and row that land at the clipped corner
    int cols, rows;            // the part that shows
};

TEST_F(TitleDrawing, ClippedPutDrawsOnlyTheVisiblePartAndSaysSo) {
    const ClipCase cases[] = {
        {"last column of a 35-wide picture at x = -34", -34, 49, 35, 3, 1, 34, 0, 1, 3},
        {"first column at x = 79", 79, 80, 4, 3, 1, 0, 0, 1, 3},
        {"wholly left of the screen", -35, 10, 35, 3, 0, 0, 0, 0, 0},
        {"at x = 80", 80, 10, 4, 3, 0, 0, 0, 0, 0},
        {"top rows cut off", 5, -2, 2, 4, 1, 0, 2, 2, 2},
        {"bottom bound is 199", 5, 197, 2, 4, 1, 0, 0, 2, 2},
        {"starting on line 199 shows nothing", 5, 199, 2, 1, 0, 0, 0, 0, 0},
        {"wholly above the screen", 5, -4, 2, 4, 0, 0, 0, 0, 0},
    };
    for (const ClipCase& k : cases) {
        pc::reset_machine();
        auto b = numbered(k.w, k.h);
        EXPECT_EQ(title::put_bitmap_clipped(k.x, k.y, Bitmap(b.data())), k.drawn) << k.what;
        EXPECT_EQ(bytes_not(0), k.cols * k.rows) << k.what;
        const int sx = k.x < 0 ? 0 : k.x;
        const int sy = k.y < 0 ? 0 : k.y;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.cols; ++c)
                EXPECT_EQ(screen_byte(sx + c, sy + r), 16 * (k.first_row + r) + k.first_col + c + 1)
                    << k.what;
    }
}

TEST_F(TitleDrawing, PartPutTakesOneRectangleAndSkipsEmptyOnes) {
    auto b = numbered(5, 6);
    // After the screen position come the first column and row, then the width and height. The
    // corner byte is therefore column 3 of row 2: 16 * 2 + 3 + 1 = 36.
    title::put_bitmap_part(40, 100, 3, 2, 2, 3, Bitmap(b.data()));
    EXPECT_EQ(bytes_not(0), 6);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(screen_byte(40 + c, 100 + r), 16 * (2 + r) + 3 + c + 1);

    pc::reset_machine();
    // A zero width and a zero height are tried separately, as each ends a different loop.
    title::put_bitmap_part(40, 100, 3, 2, 0, 3, Bitmap(b.data()));
    title::put_bitmap_part(40, 100, 3, 2, 2, 0, Bitmap(b.data()));
    EXPECT_EQ(bytes_not(0), 0);
}

TEST_F(TitleDrawing, SizedGetSetsTheHeaderFromItsArguments) {
    auto b = numbered(6, 2);
    title::put_bitmap_unclipped(30, 20, Bitmap(b.data()));
    std::vector<uint8_t> buf(300, 0xAA);
    Bitmap got(buf.data());
    title::get_bitmap_sized(31, 20, 4, 2, got);
    EXPECT_EQ(got.width(), 4);
    EXPECT_EQ(got.height(), 2);
    EXPECT_EQ(got.size(), 8);
    // The get starts one column into the picture, at x = 31, so its first byte is column 1 of row
    // 0. Index 4 begins the second row because the new width is 4, not the 6 of the source.
    EXPECT_EQ(got.pixels()[0], 2);
    EXPECT_EQ(got.pixels()[4], 16 + 2);
    EXPECT_EQ(got.pixels()[8], 0xAA);  // nothing past the rectangle
}

TEST_F(TitleDrawing, RecolourWithTheTransparencyMaskMakesASilhouette) {
    std::vector<uint8_t> b = solid(3, 1, 0);
    Bitmap bm(b.data());
    bm.pixels()[0] = 0x00;
    bm.pixels()[1] = 0x1B;
    bm.pixels()[2] = 0xFF;
    title::title_state().recolour_mask = 0xFFFF;
    title::recolour_bitmap(lib::transparency_mask.data(), bm);
    // Each two-bit pixel of colour 0 becomes 11 and the others 00. 0x1B holds the colours 0, 1, 2,
    // 3, so just its first pixel is set, which gives 0xC0.
    EXPECT_EQ(bm.pixels()[0], 0xFF);
    EXPECT_EQ(bm.pixels()[1], 0xC0);
    EXPECT_EQ(bm.pixels()[2], 0x00);

    // Only the mask's low byte counts.
    bm.pixels()[0] = 0x00;
    title::title_state().recolour_mask = 0xFF0F;
    title::recolour_bitmap(lib::transparency_mask.data(), bm);
    EXPECT_EQ(bm.pixels()[0], 0x0F);
}

TEST_F(TitleDrawing, MergeLetsColourZeroOfTheSpriteThrough) {
    const uint8_t sprite[] = {0x00, 0xFF, 0x30, 0x30, 0x55};
    const uint8_t background[] = {0x9C, 0x12, 0xFF, 0x00, 0x00};
    uint8_t out[5] = {};
    title::merge_masked_into(5, sprite, out, background);
    EXPECT_EQ(out[0], 0x9C);  // all colour 0: background
    EXPECT_EQ(out[1], 0xFF);  // no colour 0: sprite
    // 0x30 holds the colours 0, 3, 0, 0. Its three see-through pixels take the background, which
    // is colour 3 here and colour 0 in the next byte, so the results are 0xFF and 0x30.
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 0x30);
    EXPECT_EQ(out[4], 0x55);
}

}  // namespace
