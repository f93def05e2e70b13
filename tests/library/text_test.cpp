// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/text.h"

#include <gtest/gtest.h>

#include "library/graphics/font.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/sound/sound.h"
#include "tests/library/bitmap_fixture.h"

namespace {

using test_bitmaps::screen_at;

// Checks the font tables, then the text drawn from them. A glyph is eight bytes, one per line from
// the top, and glyph() finds it by its distance from first_glyph without a range check, so callers
// must pass characters the table holds. The drawing tests set fields of the shared text style,
// draw, and read each cell back as a 16-bit word through cell(). They compare it with expected(),
// which rebuilds the word from the glyph line, double_bits and the two colours.
const uint8_t* glyph(char c) {
    return &lib::font_glyphs[static_cast<size_t>(c - lib::first_glyph) * 8];
}

TEST(Font, SampleGlyphs) {
    const struct {
        char c;
        std::array<uint8_t, 8> bits;
    } samples[] = {
        {'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
        {'0', {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
        {'!', {0x30, 0x78, 0x78, 0x30, 0x30, 0x00, 0x30, 0x00}},
        {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& s : samples)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(glyph(s.c)[i], s.bits[i]) << s.c << " line " << i;
}

TEST(Font, RightColumnAndBottomLineAreKeptClear) {
    // Bit 0 is the rightmost column. Leaving it empty keeps neighbouring characters apart, and
    // only these two glyphs may use it.
    const std::string right_column = "*_";
    const std::string descenders = ",;_gjpqy";
    for (char c = ' '; c <= 'z'; ++c) {
        bool uses_right = false;
        for (int i = 0; i < 8; ++i) uses_right |= (glyph(c)[i] & 1) != 0;
        EXPECT_EQ(uses_right, right_column.find(c) != std::string::npos) << c;
        EXPECT_EQ(glyph(c)[7] != 0, descenders.find(c) != std::string::npos) << c;
        // Space is the one glyph allowed to be blank; any other empty glyph would mean a hole in
        // the table.
        if (c != ' ') {
            bool any = false;
            for (int i = 0; i < 8; ++i) any |= glyph(c)[i] != 0;
            EXPECT_TRUE(any) << c;
        }
    }
}

// Each font bit becomes two screen bits, and the left byte is the low half of the word. 0x30
// widens to the bytes 0x0F, 0x00, hence 0x000F.
TEST(Font, DoubleBitsSamples) {
    EXPECT_EQ(lib::double_bits[0x30], 0x000F);
    EXPECT_EQ(lib::double_bits[0x78], 0xC03F);
    EXPECT_EQ(lib::double_bits[0x81], 0x03C0);
    EXPECT_EQ(lib::double_bits[0xFF], 0xFFFF);
}

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_graphics();
        lib::reset_input_state();
        // The fill makes stray writes visible: bytes next to a drawn cell must still read 0x99.
        pc::machine().video_for_tests().fill(0x99);
    }
    lib::TextStyle& style() { return lib::text_style(); }
    // The cell's two bytes on a line, as one word: left byte low.
    uint16_t cell(int x, int y) const {
        return static_cast<uint16_t>(screen_at(x, y) | screen_at(x + 1, y) << 8);
    }
    uint16_t expected(uint8_t bits, uint16_t fg, uint16_t bg) const {
        const uint16_t w = lib::double_bits[bits];
        // Set glyph bits take the foreground and clear bits the background, so a cell is fully
        // overwritten. The cast drops the upper bits that ~ sets after promotion to int.
        return static_cast<uint16_t>((~w & bg) | (w & fg));
    }
};

TEST_F(TextTest, TheGamesTwoStylesOnTheFirstLineOfA) {
    struct Case {
        uint16_t fg, bg;
        uint8_t left, right;
    };
    // The first line of A widens to 0x000F. In the second style the left byte is 0xF0 from the
    // background plus 0x0F & 0xAA = 0x0A, giving 0xFA. These literal values check the result
    // without relying on expected().
    const Case cases[] = {{0xFFFF, 0x0000, 0x0F, 0x00}, {0xAAAA, 0xFFFF, 0xFA, 0xFF}};
    for (const Case& c : cases) {
        style().foreground = c.fg;
        style().background = c.bg;
        lib::draw_text(10, 40, "A");
        EXPECT_EQ(screen_at(10, 40), c.left);
        EXPECT_EQ(screen_at(11, 40), c.right);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(cell(10, 40 + i), expected(glyph('A')[i], c.fg, c.bg)) << i;
        EXPECT_EQ(screen_at(10, 48), 0x99);  // the cell is eight lines high
        EXPECT_EQ(screen_at(12, 40), 0x99);  // and two bytes wide
    }
}

TEST_F(TextTest, TogglesAlternateTheLinesAndComeBack) {
    style().foreground = 0xFFFF;
    // The toggle is XORed into the colour after each glyph line, so 0xFFFF alternates with 0.
    // Eight lines make an even number of flips, so the next character starts with the original
    // colour.
    style().foreground_toggle = 0xFFFF;
    lib::draw_text(0, 0, "A0");
    for (int i = 0; i < 8; ++i) {
        const uint16_t fg = (i % 2 == 0) ? 0xFFFF : 0x0000;
        EXPECT_EQ(cell(0, i), expected(glyph('A')[i], fg, 0)) << i;
        EXPECT_EQ(cell(2, i), expected(glyph('0')[i], fg, 0)) << i;
    }
    EXPECT_EQ(style().foreground, 0xFFFF);

    style().foreground = 0xFFFF;
    // The style persists between draws, so the foreground toggle must be switched off before the
    // background one is tested alone.
    style().foreground_toggle = 0;
    style().background = 0x5555;
    style().background_toggle = 0xFFFF;
    lib::draw_text(20, 100, "!");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cell(20, 100 + i), expected(glyph('!')[i], 0xFFFF, i % 2 ? 0xAAAA : 0x5555)) << i;
    EXPECT_EQ(style().background, 0x5555);
}

TEST_F(TextTest, DoubleHeightDrawsEachLineTwice) {
    style().foreground = 0xFFFF;
    style().double_height = 1;
    style().foreground_toggle = 0xAAAA;
    lib::draw_text(4, 60, "A");
    for (int i = 0; i < 8; ++i) {
        // The colour flips once per glyph line, not per screen line: 0xFFFF ^ 0xAAAA = 0x5555, and
        // both copies of a line share one colour.
        const uint16_t fg = (i % 2 == 0) ? 0xFFFF : 0x5555;
        EXPECT_EQ(cell(4, 60 + 2 * i), expected(glyph('A')[i], fg, 0)) << i;
        EXPECT_EQ(cell(4, 61 + 2 * i), expected(glyph('A')[i], fg, 0)) << i;
    }
    // Eight doubled lines fill rows 60 to 75, so row 76 must be untouched.
    EXPECT_EQ(screen_at(4, 76), 0x99);
}

TEST_F(TextTest, CentringNumbersAndCharacters) {
    style().foreground = 0xFFFF;
    const auto before = pc::machine().video();
    // An empty string returns 0 and leaves the screen as it was.
    EXPECT_EQ(lib::draw_text_centred(0, ""), 0);
    EXPECT_EQ(pc::machine().video(), before);

    // The result is the character count. Text is centred within the first 40 bytes of the row,
    // starting at byte 20 minus the length: 11 characters begin at 9 and the last one is at 29.
    EXPECT_EQ(lib::draw_text_centred(20, "YOU DID IT!"), 11);
    EXPECT_EQ(screen_at(8, 21), 0x99);
    EXPECT_EQ(cell(9, 21), expected(glyph('Y')[1], 0xFFFF, 0));
    EXPECT_EQ(cell(29, 21), expected(glyph('!')[1], 0xFFFF, 0));
    EXPECT_EQ(screen_at(31, 21), 0x99);

    // Twenty characters of two bytes fill those 40 bytes exactly, so the text starts at 0.
    EXPECT_EQ(lib::draw_text_centred(40, "ABCDEFGHIJKLMNOPQRST"), 20);
    EXPECT_EQ(cell(0, 41), expected(glyph('A')[1], 0xFFFF, 0));

    lib::draw_number(50, 100, 42);
    // Numbers are padded with zeros to four digits, each two bytes further right.
    const char digits[] = "0042";
    for (int d = 0; d < 4; ++d)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(cell(50 + 2 * d, 100 + i), expected(glyph(digits[d])[i], 0xFFFF, 0));

    lib::draw_char(70, 150, 'z');
    EXPECT_EQ(cell(70, 152), expected(glyph('z')[2], 0xFFFF, 0));
}

TEST_F(TextTest, TypingClicksOncePerCharacterAndTakesItsTime) {
    int tones = 0;
    int clicks = 0;
    pc::machine().set_speaker_listener([&](const pc::SpeakerEvent& e) {
        if (e.kind == pc::SpeakerEvent::Kind::pit_count && e.value == 723) ++tones;
        // Bit 1 of port 0x61 turns the speaker on, so the write that ends a click is not counted.
        if (e.kind == pc::SpeakerEvent::Kind::port61 && (e.value & 2) != 0) ++clicks;
    });
    style().foreground = 0xFFFF;
    const uint64_t start = pc::machine().now_ns();
    EXPECT_EQ(lib::type_text_centred(10, "YOU DID IT!"), 11);
    EXPECT_EQ(tones, 11);
    EXPECT_EQ(clicks, 11);
    // Typing costs 7000 delay passes per character, plus 2 bytes * 8 lines = 16 video bytes. The
    // exact comparison below fails if any other charged work is added.
    const uint64_t delays = 11ull * 7000 * pc::machine().cost_ns(pc::Cost::delay_pass);
    const uint64_t drawing = 11ull * 16 * pc::machine().cost_ns(pc::Cost::vram_byte);
    EXPECT_EQ(pc::machine().now_ns() - start, delays + drawing);
    EXPECT_EQ(cell(29, 11), expected(glyph('!')[1], 0xFFFF, 0));
}

}  // namespace
