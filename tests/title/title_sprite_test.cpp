// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title's sprite pair: a sprite shown over a picture and moved without erasing it.
#include "title/title_sprite.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/title/title_fixtures.h"
#include "title/title_drawing.h"
#include "title/title_state.h"

namespace {

using namespace title_test;
using lib::Bitmap;

// Shows a half see-through sprite over a patterned screen, moves it about and compares the screen
// with a copy of the pattern taken beforehand. The composite and saved buffers carry the state
// from the show to each move, so a move must get the same buffers and the position where the
// sprite stands now.
class TitleSprite : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        title::reset_title_state();
        // A striped background, different on every line and column.
        auto& v = pc::machine().video_for_tests();
        // The pattern stays between 0x40 and 0x7F, so it never equals the sprite's 0xFF and each
        // covered byte counts as changed.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 80; ++x)
                v[lib::row_offset[y] + x] = static_cast<uint8_t>(0x40 + (x * 7 + y) % 64);
        background = v;
    }
    Bitmap buffer(std::array<uint8_t, 300>& a) { return Bitmap(a.data()); }

    // A 2 x 3 sprite: colour 3 on the left byte, colour 0 (see-through) on the right.
    std::vector<uint8_t> sprite = make_bitmap(2, 3, [](int c, int) { return c == 0 ? 0xFF : 0x00; });
    std::array<uint8_t, 300> composite{}, saved{};
    std::array<uint8_t, pc::video_size> background{};
};

TEST_F(TitleSprite, ShowMergesOverTheScreenAndKeepsTheBackground) {
    title::title_sprite_show(10, 20, Bitmap(sprite.data()), buffer(composite), buffer(saved));
    const auto& v = pc::machine().video();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(screen_byte(10, 20 + r), 0xFF);
        EXPECT_EQ(screen_byte(11, 20 + r), background[lib::row_offset[20 + r] + 11]);
        // The pixels start after the 6-byte header and a row is 2 bytes, so this is the left byte
        // of each row, the one now hidden by the sprite.
        EXPECT_EQ(saved[6 + 2 * r], background[lib::row_offset[20 + r] + 10]);
    }
    EXPECT_EQ(Bitmap(saved.data()).size(), 6);
    EXPECT_EQ(Bitmap(composite.data()).width(), 2);
    int changed = 0;
    for (size_t i = 0; i < v.size(); ++i) changed += v[i] != background[i];
    // The sprite covers 6 bytes, but its 3 see-through ones must keep the background's value.
    EXPECT_EQ(changed, 3);
}

TEST_F(TitleSprite, MovesLeaveOnlyTheSpriteAtItsNewPlace) {
    title::title_sprite_show(10, 20, Bitmap(sprite.data()), buffer(composite), buffer(saved));
    // Overlapping and far moves, then back to where it started.
    const int16_t path[][2] = {{10, 21}, {11, 21}, {30, 100}, {30, 100}, {10, 20}};
    int16_t ox = 10, oy = 20;
    for (const auto& p : path) {
        title::title_sprite_move(p[0], p[1], ox, oy, Bitmap(sprite.data()), buffer(composite), buffer(saved));
        ox = p[0];
        oy = p[1];
        const auto& v = pc::machine().video();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 80; ++x) {
                const uint16_t o = lib::row_offset[y] + x;
                // The sprite's right column is see-through, so the background is expected at x =
                // ox + 1.
                const bool under = x == ox && y >= oy && y < oy + 3;
                ASSERT_EQ(v[o], under ? 0xFF : background[o]) << "after move to " << ox << "," << oy;
            }
    }
}

TEST_F(TitleSprite, ASpriteTooBigForTheScratchIsNotMoved) {
    auto big = solid(20, 20, 0xFF);  // 400 pixel bytes
    // 6 header bytes and 400 pixel bytes: the caller's buffers are large enough, which leaves the
    // scratch as the limit being tested.
    std::vector<uint8_t> c(406), s(406);
    title::title_sprite_show(0, 0, Bitmap(big.data()), Bitmap(c.data()), Bitmap(s.data()));
    // This is a copy of the screen, taken after the show, so it includes the sprite at its first
    // place.
    const auto before = pc::machine().video();
    title::title_sprite_move(5, 5, 0, 0, Bitmap(big.data()), Bitmap(c.data()), Bitmap(s.data()));
    EXPECT_EQ(pc::machine().video(), before);
}

}  // namespace
