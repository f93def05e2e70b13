// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/sprite.h"

#include <gtest/gtest.h>

#include "library/graphics/bitmap_ops.h"
#include "library/graphics/graphics.h"
#include "tests/library/bitmap_fixture.h"

namespace {

using test_bitmaps::fill_screen_pattern;
using test_bitmaps::make_bitmap;
using test_bitmaps::OwnedBitmap;
using test_bitmaps::screen_at;

// Draws and moves a masked sprite and compares the screen with a picture computed separately.
// SetUp saves the patterned screen as background before anything is drawn, expected() merges
// sprite bytes over that copy, and mismatches() counts the bytes that differ. sprite_show must
// come before the first sprite_move, and the same composite, saved and scratch bitmaps are passed
// through the whole sequence, because a move has to bring back the picture that the previous call
// covered.
class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_graphics();
        fill_screen_pattern();
        background = pc::machine().video();
        // A 3x4 sprite whose pixels mix colour 0 (transparent) with colours 1-3.
        sprite = make_bitmap(3, 4, 0);
        // Each byte holds four pixels, and 0 pixels let the background through: 0x00 changes
        // nothing, 0xFF covers the whole byte, and 0x30 draws only the second pixel.
        const uint8_t px[] = {0x00, 0xFF, 0x30, 0x41, 0x0C, 0x00, 0xC3, 0x55, 0x00, 0x03, 0xAA, 0x40};
        for (int i = 0; i < 12; ++i) sprite.pixels()[i] = px[i];
    }

    // What the screen byte at (x, y) should be with the sprite drawn at (sx, sy).
    uint8_t expected(int x, int y, int sx, int sy) const {
        const uint8_t bg = background[lib::row_offset[y] + x];
        if (x < sx || x >= sx + 3 || y < sy || y >= sy + 4) return bg;
        uint8_t d = bg;
        // Sprite rows are 3 bytes long. With the sprite at (10, 20), screen byte (11, 22) takes
        // index 2 * 3 + 1 = 7, which is 0x55.
        lib::merge_masked(1, &sprite.pixels()[(y - sy) * 3 + (x - sx)], &d);
        return d;
    }

    // Comparing all 80 * 200 bytes also catches writes outside the sprite and remains of an
    // earlier position.
    int mismatches(int sx, int sy) const {
        int bad = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 80; ++x)
                if (screen_at(x, y) != expected(x, y, sx, sy)) ++bad;
        return bad;
    }

    std::array<uint8_t, pc::video_size> background{};
    OwnedBitmap sprite;
    // The work bitmaps start as 1 by 1, so the 3 by 4 size checked after a show can only have been
    // set by sprite_show.
    OwnedBitmap composite = make_bitmap(1, 1, 0, 994);
    OwnedBitmap saved = make_bitmap(1, 1, 0, 994);
    OwnedBitmap scratch = make_bitmap(1, 1, 0, 994);
};

TEST_F(SpriteTest, ShowMergesOverTheBackground) {
    lib::sprite_show(10, 20, sprite.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    EXPECT_EQ(mismatches(10, 20), 0);
    for (lib::Bitmap b : {composite.bitmap(), saved.bitmap(), scratch.bitmap()}) {
        EXPECT_EQ(b.width(), 3);
        EXPECT_EQ(b.height(), 4);
        EXPECT_EQ(b.size(), 12);
    }
}

TEST_F(SpriteTest, MovesKeepThePictureUnderneath) {
    lib::sprite_show(10, 20, sprite.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    // Overlapping steps, a far jump and a move back home.
    const int path[][2] = {{11, 20}, {11, 22}, {10, 19}, {40, 100}, {10, 20}};
    // sprite_move is told where the sprite was, so ox and oy must follow each step or the wrong
    // area would be restored.
    int ox = 10, oy = 20;
    for (const auto& p : path) {
        lib::sprite_move(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]), static_cast<int16_t>(ox),
                         static_cast<int16_t>(oy), sprite.bitmap(), composite.bitmap(), saved.bitmap(),
                         scratch.bitmap());
        EXPECT_EQ(mismatches(p[0], p[1]), 0) << "after the move to " << p[0] << "," << p[1];
        ox = p[0];
        oy = p[1];
    }
}

TEST_F(SpriteTest, MoveToTheSamePlaceChangesNothing) {
    lib::sprite_show(30, 50, sprite.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    // This is a copy taken with the sprite already visible, so a move that erased it without
    // redrawing would fail.
    const auto shown = pc::machine().video();
    lib::sprite_move(30, 50, 30, 50, sprite.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    EXPECT_EQ(pc::machine().video(), shown);
}

TEST_F(SpriteTest, FlyInFromAboveTheScreen) {
    auto tall = make_bitmap(2, 51, 0x40);
    // A 51-line sprite at y = -50 has only its last line on the screen, at row 0, so row 1 must
    // still be background.
    lib::sprite_show(5, -50, tall.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    EXPECT_NE(screen_at(5, 0), background[lib::row_offset[0] + 5]);
    EXPECT_EQ(screen_at(5, 1), background[lib::row_offset[1] + 5]);
    lib::sprite_move(5, -40, 5, -50, tall.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    // At y = -40 the sprite ends on row -40 + 50 = 10, which makes row 11 the first one below it.
    EXPECT_EQ(screen_at(5, 11), background[lib::row_offset[11] + 5]);
    lib::sprite_move(5, 0, 5, -40, tall.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    // At y = 0 the sprite covered rows 0 to 50 and now it starts at 60, so rows 0 to 59 must all
    // be restored.
    lib::sprite_move(5, 60, 5, 0, tall.bitmap(), composite.bitmap(), saved.bitmap(), scratch.bitmap());
    // The rows the piece passed through are clean again.
    for (int y = 0; y < 60; ++y) EXPECT_EQ(screen_at(5, y), background[lib::row_offset[y] + 5]) << y;
}

}  // namespace
