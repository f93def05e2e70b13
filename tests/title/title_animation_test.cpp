// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title animation over small fixture pictures: where the stages leave the tune, the
// slide-in's first frames, and the dance's poses against the notes of the tune.
#include "title/title_animation.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "library/sound/sound.h"
#include "tests/title/title_fixtures.h"
#include "title/title.h"

namespace {

using namespace title_test;

// Picture k is filled with the byte tag(k) except where a test needs more.
uint8_t tag(int k) {
    return static_cast<uint8_t>(0x11 * (k + 1));
}

class TitleAnimation : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        title::reset_title();
        const uint16_t sizes[title::title_picture_count][2] = {
            {80, 200}, {35, 40}, {35, 40}, {27, 62}, {4, 4},   {3, 5},
            {3, 5},    {35, 40}, {35, 40}, {35, 40}, {35, 40},
        };
        for (int k = 0; k < title::title_picture_count; ++k) {
            // The figures carry their column number in the low bits so a clipped column shows which it is.
            if (k == 1 || k == 2)
                store[k] = make_bitmap(sizes[k][0], sizes[k][1], [k](int c, int) { return tag(k) ^ c; });
            else
                store[k] = solid(sizes[k][0], sizes[k][1], tag(k));
            pictures[k] = lib::Bitmap(store[k].data());
        }
    }
    std::vector<uint8_t> store[title::title_picture_count];
    title::TitlePictures pictures;
};

bool same_player(const lib::TunePlayer& a, const lib::TunePlayer& b) {
    return a.divisor_pos == b.divisor_pos && a.duration_pos == b.duration_pos && a.divisor == b.divisor &&
           a.steps_left == b.steps_left && a.sound_left == b.sound_left && a.tune_marker == b.tune_marker;
}

TEST_F(TitleAnimation, SlideInPlacesAndRevealTake2220Steps) {
    title::slide_in(pictures);
    title::take_places(pictures);
    title::show_still_pictures(pictures);
    title::reveal(pictures);
    const lib::TunePlayer after = lib::tune_player();

    title::reset_title();
    for (int i = 0; i < 2220; ++i) lib::tune_step();
    EXPECT_TRUE(same_player(after, lib::tune_player()));
    lib::tune_step();
    EXPECT_FALSE(same_player(after, lib::tune_player()));
}

TEST_F(TitleAnimation, FirstSlideInFrameShowsOneColumnOfEachFigure) {
    title::slide_in_frame(pictures, 0);
    EXPECT_EQ(bytes_not(0), 2 * 40);
    for (int r = 0; r < 40; ++r) {
        EXPECT_EQ(screen_byte(0, 49 + r), tag(2) ^ 34) << r;  // the last column of the right figure
        EXPECT_EQ(screen_byte(79, 80 + r), tag(1) ^ 0) << r;  // the first column of the left figure
    }
    title::slide_in_frame(pictures, 1);
    EXPECT_EQ(bytes_not(0), 2 * 2 * 40);
    EXPECT_EQ(screen_byte(0, 49), tag(2) ^ 33);
    EXPECT_EQ(screen_byte(1, 49), tag(2) ^ 34);
    EXPECT_EQ(screen_byte(78, 80), tag(1) ^ 0);
    EXPECT_EQ(screen_byte(79, 80), tag(1) ^ 1);
}

TEST_F(TitleAnimation, FiguresTakeTheirPlacesAndTheRevealFillsItsColumns) {
    title::slide_in(pictures);
    title::take_places(pictures);
    EXPECT_EQ(screen_byte(43, 64), tag(2) ^ 0);
    EXPECT_EQ(screen_byte(77, 103), tag(2) ^ 34);
    EXPECT_EQ(screen_byte(2, 65), tag(1) ^ 0);
    EXPECT_EQ(screen_byte(36, 104), tag(1) ^ 34);
    title::reveal(pictures);
    for (int x = 46; x <= 72; ++x) {
        EXPECT_EQ(screen_byte(x, 110), tag(3)) << x;
        EXPECT_EQ(screen_byte(x, 171), tag(3)) << x;
    }
    EXPECT_NE(screen_byte(46, 172), tag(3));
}

// Which pictures show at the two figures' places, noted at each sound the speaker makes,
// with the number of the note then playing.
struct PoseWatch {
    int note = 0;
    bool speaker_was_on = false;
    uint64_t on_since = 0;
    std::vector<std::pair<int, std::pair<int, int>>> changes;  // (note, (right, left))
    std::pair<int, int> last{-1, -1};

    static int which(uint8_t b) { return b / 0x11 - 1; }
    void on(const pc::SpeakerEvent& e) {
        if (e.kind == pc::SpeakerEvent::Kind::port61) {
            const bool on_now = (e.value & 2) != 0;
            if (on_now && !speaker_was_on) {
                ++note;
                on_since = e.time_ns;
            }
            // The step that meets the tune's end switches on and off at once: no note.
            if (!on_now && speaker_was_on && e.time_ns == on_since) --note;
            speaker_was_on = on_now;
        }
        const std::pair<int, int> now{which(screen_byte(43, 64)), which(screen_byte(2, 65))};
        if (now != last) changes.push_back({note, now});
        last = now;
    }
};

TEST_F(TitleAnimation, TheDanceChangesPoseAtEachMarkerAndAtTheEnd) {
    PoseWatch watch;
    pc::machine().set_speaker_listener([&watch](const pc::SpeakerEvent& e) { watch.on(e); });
    title::slide_in(pictures);
    title::take_places(pictures);
    title::show_still_pictures(pictures);
    title::reveal(pictures);
    title::dance(pictures);
    pc::machine().set_speaker_listener(nullptr);

    // From the moment both figures stand in place: at rest until note 45, then a change at
    // each marker.
    using P = std::pair<int, std::pair<int, int>>;
    auto it = watch.changes.begin();
    while (it != watch.changes.end() && it->second != std::pair<int, int>{2, 1}) ++it;
    ASSERT_NE(it, watch.changes.end());
    const std::vector<P> dance(it, watch.changes.end());
    const std::vector<P> expected = {
        {dance.front().first, {2, 1}},
        {45, {10, 9}},
        {49, {8, 7}},
        {53, {10, 9}},
        {58, {8, 7}},
        {63, {10, 9}},
        {68, {8, 7}},
        {73, {10, 9}},
    };
    EXPECT_EQ(dance, expected);
    EXPECT_LT(dance.front().first, 45);
    EXPECT_EQ(watch.note, 79);
    // The eighth change comes with the end of the tune, after its last sound.
    EXPECT_EQ(lib::tune_player().divisor, 0);
    EXPECT_EQ(screen_byte(43, 64), tag(8));
    EXPECT_EQ(screen_byte(2, 65), tag(7));
}

TEST_F(TitleAnimation, TheWholeAnimationEndsWithTheFiguresAtRest) {
    title::play_title_animation(pictures);
    EXPECT_EQ(screen_byte(43, 64), tag(2));
    EXPECT_EQ(screen_byte(2, 65), tag(1));
    EXPECT_EQ(screen_byte(15, 140), tag(4));
    EXPECT_EQ(screen_byte(39, 80), tag(6));
    EXPECT_EQ(screen_byte(0, 0), tag(0));
    EXPECT_EQ(pc::machine().video_mode(), 4);
}

TEST_F(TitleAnimation, APendingMarkerChangesPoseAtOnce) {
    lib::tune_step();
    lib::tune_step();
    lib::tune_player().tune_marker = 1;
    const lib::TunePlayer before = lib::tune_player();
    pc::machine().set_speaker_listener([&](const pc::SpeakerEvent&) {
        // The first sound of the dance comes after the first change.
        EXPECT_EQ(screen_byte(43, 64), tag(10));
        EXPECT_EQ(screen_byte(2, 65), tag(9));
        pc::machine().set_speaker_listener(nullptr);
    });
    EXPECT_EQ(before.divisor, 4553);
    title::dance(pictures);
    pc::machine().set_speaker_listener(nullptr);
}

}  // namespace
