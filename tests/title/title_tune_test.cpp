// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title's tunes and its use of the stepped player: pass lengths, the marker words that
// drive the dance, and the way a tune is started.
#include <gtest/gtest.h>

#include <vector>

#include "library/input/input.h"
#include "library/sound/sound.h"
#include "pc/machine.h"
#include "title/title.h"
#include "title/title_tune_player.h"
#include "title/title_tunes.h"

namespace {

class TitleTune : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        title::reset_title();
    }
    // Steps from the rewind until the player meets the tune's ending 0 (both included).
    static int steps_to_end() {
        lib::tune_step();
        int n = 1;
        do {
            lib::tune_step();
            ++n;
        } while (lib::tune_player().divisor != 0);
        return n;
    }
};

int notes_of(const lib::Tune& t) {
    int n = 0;
    while (t.divisors[n] != 0) ++n;
    return n;
}

TEST_F(TitleTune, PassesHaveTheirNotesAndSteps) {
    EXPECT_EQ(notes_of(title::title_tune), 79);
    EXPECT_EQ(notes_of(title::demo_tune), 55);
    // One silent rewind step, then the notes, then the step that meets the ending 0.
    EXPECT_EQ(steps_to_end(), 1 + 6116 + 1);
    title::start_tune(title::demo_tune);
    EXPECT_EQ(steps_to_end(), 1 + 2442 + 1);
}

TEST_F(TitleTune, TheFirstStepOnlyRewindsAndTheSecondStartsTheFirstNote) {
    lib::tune_step();
    EXPECT_EQ(lib::tune_player().divisor, 0);
    EXPECT_EQ(pc::machine().port_in(0x61) & 2, 0);
    lib::tune_step();
    EXPECT_EQ(lib::tune_player().divisor, 4553);
    EXPECT_EQ(pc::machine().pit_count(), 4553);
    EXPECT_EQ(pc::machine().port_in(0x61) & 3, 3);
}

TEST_F(TitleTune, MarkersComeWithTheirNotesAndTheFirstIs3326StepsIn) {
    const int marked_notes[] = {45, 49, 53, 58, 63, 68, 73};
    std::vector<int> seen;
    int note = 0;
    int first_marker_step = 0;
    lib::tune_step();  // the rewind
    for (int step = 0; step < 6117; ++step) {
        const uint16_t before = lib::tune_player().steps_left;
        lib::tune_step();
        if (before == 0 && lib::tune_player().divisor != 0) ++note;
        if (lib::tune_player().tune_marker) {
            if (seen.empty()) first_marker_step = step;
            seen.push_back(note);
            lib::tune_player().tune_marker = 0;
        }
    }
    EXPECT_EQ(seen, std::vector<int>(std::begin(marked_notes), std::end(marked_notes)));
    EXPECT_EQ(first_marker_step, 3326);
}

TEST_F(TitleTune, AMarkerBeforeTheFifthDurationIsSeenWhenTheFifthNoteStarts) {
    static const uint16_t divisors[] = {1000, 1100, 1200, 1300, 1400, 1500, 0};
    static const uint16_t durations[] = {5, 5, 5, 5, lib::tune_marker_word, 5, 5, 0};
    title::start_tune(lib::Tune{divisors, durations});
    lib::tune_step();
    int steps = 0;
    while (!lib::tune_player().tune_marker) {
        lib::tune_step();
        ++steps;
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(lib::tune_player().divisor, 1400);
    EXPECT_EQ(steps, 4 * 9 + 1);
    // The marker is not a duration: the fifth note lasts 5 + 4 steps like the others.
    lib::tune_player().tune_marker = 0;
    for (int i = 0; i < 9; ++i) lib::tune_step();
    EXPECT_EQ(lib::tune_player().divisor, 1500);
    EXPECT_EQ(lib::tune_player().tune_marker, 0);
}

TEST_F(TitleTune, StartingATuneMidNoteRewindsSilentlyToTheNewTune) {
    for (int i = 0; i < 50; ++i) lib::tune_step();
    ASSERT_NE(lib::tune_player().divisor, 0);
    title::start_tune(title::demo_tune);
    lib::tune_step();
    EXPECT_EQ(lib::tune_player().divisor, 0);
    EXPECT_EQ(pc::machine().port_in(0x61) & 2, 0);
    lib::tune_step();
    EXPECT_EQ(lib::tune_player().divisor, 9105);
}

TEST_F(TitleTune, PlayTuneStepsWaitsBeforeEachStep) {
    const uint64_t t0 = pc::machine().now_ns();
    title::play_tune_steps(3, 100);
    EXPECT_EQ(lib::tune_player().divisor, 4553);  // rewind, then two steps into note 1
    EXPECT_EQ(lib::tune_player().sound_left, 98);
    EXPECT_GE(pc::machine().now_ns() - t0, 3 * 100 * pc::machine().cost_ns(pc::Cost::delay_pass));
}

}  // namespace
