// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/screen.h"

#include <gtest/gtest.h>

#include "pc/cga_colours.h"
#include "pc/machine.h"

namespace {

// Checks the CGA screen layer on the emulated machine: the row offset table, the mode and colour
// registers, and reads and writes of video memory. The fixture resets the machine and the
// library's register record before each test, so no test depends on another's palette. Register
// tests look at both ends of a write, the library's record and the machine's ports, and pass the
// port values through screen_colour_numbers to get the colours that would be shown.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_screen_registers();
    }
};

// Even rows start at y / 2 * 80 and odd rows at 8192 + y / 2 * 80, so row 199 starts at 8192 + 99
// * 80 = 16112.
TEST_F(ScreenTest, RowOffsetsInterleaveTheTwoBanks) {
    const std::pair<int, uint16_t> cases[] = {{0, 0},    {1, 8192},   {2, 80},
                                              {3, 8272}, {198, 7920}, {199, 16112}};
    for (auto [y, off] : cases) EXPECT_EQ(lib::row_offset[y], off) << y;
}

TEST_F(ScreenTest, PixelPositions) {
    // pixel (px, y): byte row_offset[y] + px / 4, leftmost pixel in bits 7-6
    EXPECT_EQ(lib::row_offset[0] + 0 / 4, 0);
    // The last pixel of a row is in byte 319 / 4 = 79, giving 16112 + 79 = 16191.
    EXPECT_EQ(lib::row_offset[199] + 319 / 4, 16191);
    EXPECT_EQ(lib::row_offset[1] + 4 / 4, 8193);
}

TEST_F(ScreenTest, GraphicsSetupLeavesBlankScreenAndGameColours) {
    // Starting from a non-zero fill proves that graphics_setup clears the memory, not that it was
    // already blank.
    pc::machine().video_for_tests().fill(0xAA);
    lib::graphics_setup();
    for (uint8_t b : pc::machine().video()) ASSERT_EQ(b, 0);
    EXPECT_EQ(lib::screen_registers().mode_control, 0x0A);
    EXPECT_EQ(lib::screen_registers().colour_select, 0x11);
    EXPECT_EQ(pc::machine().mode_control_port(), 0x0A);
    EXPECT_EQ(pc::machine().colour_select_port(), 0x11);
    const auto c = pc::screen_colour_numbers(0x0A, 0x11);
    EXPECT_EQ(c, (std::array<uint8_t, 4>{1, 10, 12, 14}));  // blue, light green, light red, yellow
    const auto& log = pc::machine().palette_log();
    // The size must be asserted before the loop, which indexes the log up to entry 3.
    ASSERT_EQ(log.size(), 4u);
    const uint8_t values[] = {1, 2, 4, 22};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(log[i].reg, i);
        EXPECT_EQ(log[i].value, values[i]);
    }
}

TEST_F(ScreenTest, CgaPaletteChoices) {
    struct Case {
        int16_t n;
        bool bit5, bit4, mode_bit2;
        std::array<uint8_t, 3> colours;
    };
    // Setting mode bit 2 changes only the middle colour here: 5 becomes 4 between cases 0 and 2,
    // and 13 becomes 12 between cases 3 and 5. Out of range, 7 acts as 3 and -1 as 0.
    const Case cases[] = {
        {0, true, false, false, {3, 5, 7}},    {1, false, false, false, {2, 4, 6}},
        {2, true, false, true, {3, 4, 7}},     {3, true, true, false, {11, 13, 15}},
        {4, false, true, false, {10, 12, 14}}, {5, true, true, true, {11, 12, 15}},
        {7, true, true, false, {11, 13, 15}},  {-1, true, false, false, {3, 5, 7}},
    };
    for (const Case& c : cases) {
        // Without this reset, bits left by the previous case could hide a bit that set_cga_palette
        // failed to write.
        lib::reset_screen_registers();
        lib::set_cga_palette(c.n);
        const auto& r = lib::screen_registers();
        EXPECT_EQ((r.colour_select & 0x20) != 0, c.bit5) << c.n;
        EXPECT_EQ((r.colour_select & 0x10) != 0, c.bit4) << c.n;
        EXPECT_EQ((r.mode_control & 0x04) != 0, c.mode_bit2) << c.n;
        const auto shown =
            pc::screen_colour_numbers(pc::machine().mode_control_port(), pc::machine().colour_select_port());
        EXPECT_EQ(shown[1], c.colours[0]) << c.n;
        EXPECT_EQ(shown[2], c.colours[1]) << c.n;
        EXPECT_EQ(shown[3], c.colours[2]) << c.n;
    }
}

TEST_F(ScreenTest, BackgroundAndPaletteKeepEachOthersBits) {
    lib::set_background(1);
    lib::set_cga_palette(4);
    EXPECT_EQ(lib::screen_registers().colour_select, 0x11);
    // Only the low four bits may change: 0x11 becomes 0x19, with the palette's 0x10 kept.
    lib::set_background(9);
    EXPECT_EQ(lib::screen_registers().colour_select, 0x19);
    lib::set_cga_palette(2);
    EXPECT_EQ(lib::screen_registers().mode_control, 0x0E);
    // Palette 2 set mode bit 2 (0x0A to 0x0E), and palette 4 has to clear it again.
    lib::set_cga_palette(4);
    EXPECT_EQ(lib::screen_registers().mode_control, 0x0A);
}

TEST_F(ScreenTest, ScreenAccessReachesTheBuffer) {
    const uint8_t row[3] = {0x1B, 0xC0, 0xFF};
    lib::screen_put(lib::row_offset[1], row, 3);
    uint8_t back[3] = {};
    // Reading at the literal 8192 checks that row_offset[1] and the raw offset reach the same
    // bytes.
    lib::screen_get(8192, back, 3);
    EXPECT_EQ(back[1], 0xC0);
    lib::screen_write_byte(5, 0x55);
    EXPECT_EQ(lib::screen_read_byte(5), 0x55);
    // Words are stored low byte first, so 0x34 lands at offset 6 and 0x12 at 7.
    lib::screen_write_word(6, 0x1234);
    EXPECT_EQ(lib::screen_read_byte(6), 0x34);
    EXPECT_EQ(lib::screen_read_byte(7), 0x12);
}

}  // namespace
