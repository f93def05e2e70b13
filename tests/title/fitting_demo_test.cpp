// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A silhouette cut from a slot flies in from the top-left corner and comes to rest over it.
#include "title/fitting_demo.h"

#include <gtest/gtest.h>

#include <array>

#include "library/sound/sound.h"
#include "tests/title/title_fixtures.h"
#include "title/title.h"
#include "title/title_tune_player.h"

namespace {

using namespace title_test;

class FittingDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        title::reset_title();
        title::start_tune(title::demo_tune);
        // A backdrop of colour-1 pixels with a slot whose middle columns are colour 0 and
        // whose edge bytes mix colour 0 and colour 2.
        auto& v = pc::machine().video_for_tests();
        v.fill(0x55);
        for (int r = 0; r < title::slot_height; ++r) {
            const title::Slot& s = title::demo_slots[0];
            for (int c = 0; c < title::slot_width; ++c)
                v[lib::row_offset[s.y + r] + s.x + c] = (c == 0 || c == 5) ? 0x28 : 0x00;
        }
        before = v;
        buffers = {lib::Bitmap(sprite.data()), lib::Bitmap(composite.data()), lib::Bitmap(saved.data())};
    }
    std::array<uint8_t, 300> sprite{}, composite{}, saved{};
    title::SpriteBuffers buffers;
    std::array<uint8_t, pc::video_size> before{};
};

TEST_F(FittingDemo, TheSilhouetteRestsOverItsSlotAndPaintsItsColourZero) {
    const title::Slot& s = title::demo_slots[0];
    title::fly_silhouette(s, buffers);
    const auto& v = pc::machine().video();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x) {
            const uint16_t o = lib::row_offset[y] + x;
            const bool in_slot = x >= s.x && x < s.x + 6 && y >= s.y && y < s.y + 40;
            // 0x28 is pixels 0, 2, 2, 0: its colour-0 pixels turn to colour 3.
            const uint8_t want = !in_slot ? before[o] : (x == s.x || x == s.x + 5) ? 0xEB : 0xFF;
            ASSERT_EQ(v[o], want) << x << "," << y;
        }
}

TEST_F(FittingDemo, EachSlotTakesItsMovesWithTenStepsEach) {
    // 10 moves down, then 17, 21 or 25 to the right, then 6 down; 3 steps for the set-up.
    const int moves[] = {10 + 17 + 6, 10 + 21 + 6, 10 + 25 + 6};
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        title::fly_silhouette(title::demo_slots[i], buffers);
        total += 3 + 10 * moves[i];
    }
    const lib::TunePlayer after = lib::tune_player();
    title::start_tune(title::demo_tune);
    for (int i = 0; i < total; ++i) lib::tune_step();
    EXPECT_EQ(after.divisor_pos, lib::tune_player().divisor_pos);
    EXPECT_EQ(after.steps_left, lib::tune_player().steps_left);
    EXPECT_EQ(after.sound_left, lib::tune_player().sound_left);
}

}  // namespace
