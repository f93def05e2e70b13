// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/lines.h"

#include <gtest/gtest.h>

#include "library/graphics/graphics.h"
#include "tests/library/bitmap_fixture.h"

namespace {

using test_bitmaps::screen_at;

// Draws lines and frames over a screen filled with one colour and checks which bytes changed and
// to what. Line coordinates count pixels, four to a byte, while changes and screen_at count bytes.
// A line must alter only its own pixels and keep the others in a shared byte, so the expected
// values mix both colours. changes looks at one line and changed_bytes at all of video memory,
// which together catch stray writes elsewhere.
class LinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_graphics();
        // Colour 2 everywhere, so that a line shows where its pixels went.
        pc::machine().video_for_tests().fill(0xAA);
        lib::line_style().line_colour = 0x5555;
    }
    // Bytes changed on line y, as (byte, new value) pairs.
    std::vector<std::pair<int, int>> changes(int y) const {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < 80; ++x)
            if (screen_at(x, y) != 0xAA) out.emplace_back(x, screen_at(x, y));
        return out;
    }
    int changed_bytes() const {
        int n = 0;
        for (uint8_t b : pc::machine().video()) n += (b != 0xAA);
        return n;
    }
};

using Changes = std::vector<std::pair<int, int>>;

TEST_F(LinesTest, HorizontalMasks) {
    struct Case {
        int16_t x1, x2;
        Changes expect;
    };
    // Colour 1 under the mask, colour 2 kept outside it.
    const Case cases[] = {
        {5, 6, {{1, 0x96}}},             // mask 0x3C
        {6, 5, {{1, 0x96}}},             // either order
        {3, 4, {{0, 0xA9}, {1, 0x6A}}},  // 0x03 then 0xC0, nothing between
        {0, 3, {{0, 0x55}}},
        {2, 9, {{0, 0xA5}, {1, 0x55}, {2, 0x5A}}},
    };
    for (const Case& c : cases) {
        // Wipes the line of the case before, which would otherwise add to the count.
        SetUp();
        lib::draw_hline(7, c.x1, c.x2);
        EXPECT_EQ(changes(7), c.expect) << c.x1 << ".." << c.x2;
        EXPECT_EQ(changed_bytes(), static_cast<int>(c.expect.size()));
    }
}

TEST_F(LinesTest, FullWidthOfTheFlipZone) {
    lib::line_style().line_colour = 0xFFFF;
    lib::draw_hline(30, 0, 79);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(screen_at(x, 30), 0xFF);
    EXPECT_EQ(screen_at(20, 30), 0xAA);
    // 80 pixels fill 20 whole bytes, so no byte keeps any of the old colour.
    EXPECT_EQ(changed_bytes(), 20);
}

TEST_F(LinesTest, VerticalLines) {
    lib::draw_vline(5, 10, 10);
    // Pixel 5 is the second in byte 1, mask 0x30: 0x8A from the background and 0x10 from the line.
    EXPECT_EQ(changes(10), (Changes{{1, 0x9A}}));
    EXPECT_EQ(changed_bytes(), 1);
    SetUp();
    lib::draw_vline(318, 20, 10);
    for (int y = 10; y <= 20; ++y) EXPECT_EQ(changes(y), (Changes{{79, 0xA6}})) << y;
    EXPECT_EQ(changed_bytes(), 11);
}

TEST_F(LinesTest, OnlyTheLowByteOfTheColourCounts) {
    lib::line_style().line_colour = 0x00FF;
    lib::draw_vline(0, 0, 0);
    // Mask 0xC0 takes colour 3 from 0xFF and leaves 0x2A around it. The high byte, 0x00, would
    // have given 0x2A.
    EXPECT_EQ(screen_at(0, 0), 0xEA);
}

TEST_F(LinesTest, FrameTouchesExactlyTheOutline) {
    lib::draw_frame(0, 93, 79, 146);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x) {
            uint8_t expect = 0xAA;
            if ((y == 93 || y == 146) && x < 20)
                expect = 0x55;
            else if (y > 93 && y < 146 && x == 0)
                expect = 0x6A;
            else if (y > 93 && y < 146 && x == 19)
                expect = 0xA9;
            // ASSERT stops at the first wrong byte, so a misplaced frame does not print thousands
            // of failures.
            ASSERT_EQ(screen_at(x, y), expect) << x << "," << y;
        }
}

}  // namespace
