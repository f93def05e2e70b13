// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The window's picture layout and the audio event queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "hosts/window/presenter.h"
#include "hosts/window/spsc_queue.h"

namespace {

// Pins down the window's layout arithmetic and its queue with fixed expected answers. The layout
// tests feed window and desktop sizes to the host's functions and compare the results to the
// pixel, so a change in rounding or centring shows up. The queue is tried on one thread for its
// limits, then between two threads for order. Each test builds its own data and shares no state
// with the others.
TEST(PictureLayout, FourThreeWithWholeMultiplesOf200LinesWhereTheWindowAllows) {
    struct Case {
        int w, h;
        SDL_Rect want;
    };
    const Case cases[] = {
        {1067, 800, {0, 0, 1067, 800}},       // the starting window: exactly four times
        {1920, 1080, {293, 40, 1333, 1000}},  // full HD: five times, a thin border
        {1280, 1024, {0, 32, 1280, 960}},     // 800 lines would waste too much: fill instead
        {2000, 600, {600, 0, 800, 600}},      // a wide window: bars at the sides
        {320, 240, {0, 0, 320, 240}},        {100, 100, {0, 12, 100, 75}},  // too small for 200 lines
    };
    for (const Case& c : cases) {
        // The 4:3 width is rounded to the nearest pixel: 1000 lines give 1333.3, so 1333, and the
        // left bar is (1920 - 1333) / 2 = 293. At 1280x1024 the width allows 960 lines, and those
        // are wanted rather than 800.
        const SDL_Rect r = host::picture_rect(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

TEST(PictureLayout, TheStartingWindowFitsTheDesktop) {
    EXPECT_EQ(host::window_size(0, SDL_Rect{0, 0, 1920, 1080}).y, 800);
    EXPECT_EQ(host::window_size(0, SDL_Rect{0, 0, 1280, 1024}).y, 800);
    // 600 lines would fill this desktop from edge to edge, yet the next multiple down is expected.
    EXPECT_EQ(host::window_size(0, SDL_Rect{0, 0, 800, 600}).y, 400);
    EXPECT_EQ(host::window_size(0, SDL_Rect{0, 0, 300, 200}).y, 200);        // never below one
    const SDL_Point three = host::window_size(3, SDL_Rect{0, 0, 640, 480});  // --scale wins
    // 3 * 200 = 600 lines and 600 * 4 / 3 = 800 across, although the desktop is only 640x480.
    EXPECT_EQ(three.x, 800);
    EXPECT_EQ(three.y, 600);
}

TEST(PictureLayout, AWindowTooLargeForTheDesktopIsShrunkIntoIt) {
    struct Case {
        SDL_Point size;
        SDL_Rect desktop, want;
    };
    constexpr int centred = SDL_WINDOWPOS_CENTERED;
    const Case cases[] = {
        {{1067, 800}, {0, 0, 1920, 1080}, {centred, centred, 1067, 800}},  // fits: as it was
        {{2133, 1600}, {0, 0, 1920, 1080}, {240, 0, 1440, 1080}},          // --scale 8 on full HD
        {{2133, 1600}, {0, 27, 1280, 997}, {0, 45, 1280, 960}},            // below a panel
        {{1067, 800}, {0, 0, 800, 1200}, {0, 300, 800, 600}},              // a portrait screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + " on " +
                     std::to_string(c.desktop.w) + "x" + std::to_string(c.desktop.h));
        // Shrinking keeps 4:3 and centres within the desktop's own origin: 1280 across gives 960
        // lines, and y is 27 + (997 - 960) / 2 = 45.
        const SDL_Rect r = host::window_place(c.size, c.desktop);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

TEST(SpscQueue, FullQueueRefusesAndFrontStaysUntilPopped) {
    host::SpscQueue<int, 4> q;
    EXPECT_EQ(q.front(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.push(i));
    // All four places are usable, and the refused 99 must leave no trace: the loop below expects 1
    // to 4.
    EXPECT_FALSE(q.push(99));
    ASSERT_NE(q.front(), nullptr);
    EXPECT_EQ(*q.front(), 0);
    EXPECT_EQ(*q.front(), 0);
    q.pop();
    EXPECT_TRUE(q.push(4));
    for (int want = 1; want <= 4; ++want) {
        ASSERT_NE(q.front(), nullptr);
        EXPECT_EQ(*q.front(), want);
        q.pop();
    }
    EXPECT_EQ(q.front(), nullptr);
}

TEST(SpscQueue, TwoThreadsPassEveryItemInOrder) {
    host::SpscQueue<uint64_t, 64> q;
    constexpr uint64_t n = 200000;
    std::thread producer([&q] {
        for (uint64_t i = 0; i < n;) {
            // A full queue refuses, so i advances only after a successful push; otherwise numbers
            // would be skipped.
            if (q.push(i)) ++i;
        }
    });
    uint64_t expected = 0;
    bool in_order = true;
    while (expected < n) {
        if (const uint64_t* v = q.front()) {
            in_order = in_order && *v == expected;
            q.pop();
            ++expected;
        }
    }
    // Joined only after draining: the producer cannot finish while more than 64 items are still
    // unread.
    producer.join();
    EXPECT_TRUE(in_order);
}

}  // namespace
