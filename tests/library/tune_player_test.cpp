// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/sound/tune_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/input/input.h"
#include "library/sound/sound.h"
#include "pc/machine.h"

namespace {

// Drives the tune player step by step, or lets it play whole tunes, and checks its positions, the
// speaker and the virtual clock. A tune is a list of divisors ended by 0 and a list of durations;
// a note of duration d sounds for d - 1 steps and rests for 5, and the step that meets the 0
// rewinds both lists. The speaker counts as sounding only when both low bits of port 0x61 are set,
// since one gates the timer and the other lets its output through.
bool speaker_sounding() {
    return (pc::machine().port_in(0x61) & 3) == 3;
}

class TunePlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_input_state();
        lib::reset_tune_player();
        // Installed after the resets, so events holds only what the test itself causes; one test
        // relies on the list being empty.
        pc::machine().set_speaker_listener([this](const pc::SpeakerEvent& e) { events.push_back(e); });
    }
    lib::TunePlayer& p() { return lib::tune_player(); }
    std::vector<pc::SpeakerEvent> events;
};

TEST(Tunes, NotesAndStepsAPass) {
    struct Case {
        const lib::Tune* tune;
        size_t notes;
        uint32_t steps;
    };
    // A pass takes d + 4 steps for each note and one for the end marker: the fit tune's 10
    // durations add up to 1400, so 1400 + 40 + 1 = 1441.
    const Case cases[] = {{&lib::entry_tune, 55, 4671},
                          {&lib::wrong_tune, 10, 941},
                          {&lib::fit_tune, 10, 1441},
                          {&lib::score_tune, 50, 5601}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.tune->divisors.size(), c.notes + 1);
        EXPECT_EQ(c.tune->divisors.back(), 0);
        EXPECT_EQ(c.tune->durations.size(), c.notes);
        EXPECT_EQ(lib::tune_steps(*c.tune), c.steps);
    }
    EXPECT_EQ(lib::move_tune.divisors.size(), 13u);
    EXPECT_EQ(lib::move_tune.divisors.back(), 0);
}

TEST_F(TunePlayerTest, StepsOfEveryTuneMatchItsCount) {
    // Driving the player step by step: a pass ends with the step that meets the end marker.
    for (const lib::Tune* t : {&lib::entry_tune, &lib::wrong_tune, &lib::fit_tune, &lib::score_tune}) {
        lib::select_tune(*t);
        // With no steps left the next step starts the first note at once, so the count begins at
        // the top of the tune.
        p().divisor = 0;
        p().steps_left = 0;
        uint32_t steps = 0;
        do {
            lib::tune_step();
            // The divisor keeps its value through a note's rest, so only the end marker ends the
            // loop; the limit stops a tune that has none.
            ++steps;
        } while (p().divisor != 0 && steps < 100000);
        EXPECT_EQ(steps, lib::tune_steps(*t));
        EXPECT_EQ(p().divisor_pos, t->divisors.data());
        EXPECT_FALSE(speaker_sounding());
    }
}

TEST_F(TunePlayerTest, FirstStepOfTheRunRewindsSilently) {
    // After a reset the first step acts like an end marker, and only the second one loads a note.
    lib::tune_step();
    EXPECT_EQ(p().divisor, 0);
    EXPECT_EQ(p().divisor_pos, lib::entry_tune.divisors.data());
    EXPECT_EQ(p().duration_pos, lib::entry_tune.durations.data());
    EXPECT_FALSE(speaker_sounding());
    lib::tune_step();
    EXPECT_EQ(p().divisor, 9105);
    EXPECT_TRUE(speaker_sounding());
    EXPECT_EQ(pc::machine().pit_count(), 9105);
}

TEST_F(TunePlayerTest, ANoteOfOneHundredSoundsNinetyNineStepsAndRestsFive) {
    // Static, because the player keeps pointers into these lists after the test body has returned.
    static const uint16_t divisors[] = {1000, 2000, 0};
    static const uint16_t durations[] = {100, 30};
    p().divisor_list = p().divisor_pos = divisors;
    p().duration_list = p().duration_pos = durations;
    p().steps_left = 0;
    std::vector<bool> sounding;
    // The first note takes steps 1 to 104 and the second 105 to 138; step 139 meets the end marker
    // and step 140 starts again. The indexes below are one less than the step numbers.
    for (int i = 0; i < 104 + 34 + 2; ++i) {
        lib::tune_step();
        sounding.push_back(speaker_sounding());
    }
    for (int i = 0; i < 99; ++i) EXPECT_TRUE(sounding[i]) << i;
    for (int i = 99; i < 104; ++i) EXPECT_FALSE(sounding[i]) << i;
    EXPECT_TRUE(sounding[104]);  // the next note starts at step 105
    for (int i = 104; i < 104 + 29; ++i) EXPECT_TRUE(sounding[i]) << i;
    for (int i = 104 + 29; i < 104 + 34; ++i) EXPECT_FALSE(sounding[i]) << i;
    EXPECT_FALSE(sounding[138]);  // the end marker
    EXPECT_TRUE(sounding[139]);   // stepping on starts the tune over
    EXPECT_EQ(p().divisor, 1000);
}

TEST_F(TunePlayerTest, MarkerWordSetsTheFlagWhenItsNoteStarts) {
    static const uint16_t divisors[] = {1000, 2000, 0};
    static const uint16_t durations[] = {5, lib::tune_marker_word, 7, 0};
    lib::play_tune(divisors, durations, 0);
    EXPECT_EQ(p().tune_marker, 1);
    p().tune_marker = 0;
    p().steps_left = 0;
    p().divisor = 0;
    // The first note, of duration 5, takes 5 + 4 = 9 steps. The tenth passes over the marker word,
    // sets the flag and takes 7 as the duration, leaving 6 because that step already sounds.
    for (int i = 0; i < 9; ++i) lib::tune_step();
    EXPECT_EQ(p().tune_marker, 0);
    lib::tune_step();  // the step that starts the second note
    EXPECT_EQ(p().tune_marker, 1);
    EXPECT_EQ(p().sound_left, 6);
}

TEST_F(TunePlayerTest, PlayTuneTakesItsFullTimeAndEndsAtTheStart) {
    const uint64_t start = pc::machine().now_ns();
    lib::play_tune(lib::fit_tune, 100);
    // Two steps before the loop, then a delay after each of the other 1,439.
    EXPECT_EQ(pc::machine().now_ns() - start, 1439ull * 100 * pc::machine().cost_ns(pc::Cost::delay_pass));
    EXPECT_FALSE(speaker_sounding());
    EXPECT_EQ(p().divisor_pos, lib::fit_tune.divisors.data());
    EXPECT_EQ(p().duration_pos, lib::fit_tune.durations.data());
    // The player is left ready at the first note, so this loads the first divisor.
    lib::next_note();
    EXPECT_EQ(pc::machine().pit_count(), 1523);
}

TEST_F(TunePlayerTest, MutedTuneStillTakesItsTimeAndLoadsTheTimer) {
    lib::input_state().sound_mask = 0;
    const uint64_t start = pc::machine().now_ns();
    lib::play_tune(lib::wrong_tune, 300);
    // 941 steps less the two that have no delay, as in the unmuted case.
    EXPECT_EQ(pc::machine().now_ns() - start, 939ull * 300 * pc::machine().cost_ns(pc::Cost::delay_pass));
    bool loaded = false;
    for (const auto& e : events) {
        // Muting holds back the writes to port 0x61, while the divisors still reach the timer.
        EXPECT_NE(e.kind, pc::SpeakerEvent::Kind::port61);
        loaded |= e.kind == pc::SpeakerEvent::Kind::pit_count && e.value == 12171;
    }
    EXPECT_TRUE(loaded);
}

TEST_F(TunePlayerTest, PlayToEndWithNothingInProgressReturnsAtOnce) {
    lib::play_to_end(100);
    EXPECT_EQ(pc::machine().now_ns(), 0u);
    EXPECT_TRUE(events.empty());
}

TEST_F(TunePlayerTest, NextNoteWrapsAndLeavesTheSpeakerOn) {
    lib::select_tune(lib::move_tune);
    EXPECT_EQ(p().duration_list, lib::entry_tune.durations.data());  // only the divisors change
    std::vector<uint16_t> played;
    // move_tune has 12 notes, so calls 13 and 14 give 761 and 1140 again. The end marker does not
    // cost a silent call, unlike in tune_step.
    for (int i = 0; i < 14; ++i) {
        lib::next_note();
        played.push_back(pc::machine().pit_count());
        EXPECT_TRUE(speaker_sounding());
    }
    const std::vector<uint16_t> expect = {761,  1140, 761, 1140, 761, 854, 905,
                                          1016, 1140, 905, 761,  905, 761, 1140};
    EXPECT_EQ(played, expect);
}

TEST_F(TunePlayerTest, PlayUntilInputStopsAtTheFirstKey) {
    lib::select_tune(lib::score_tune);
    int reads = 0;
    pc::machine().push_key({0x1E, 'a'});  // typed before: flushed
    pc::machine().set_key_source([&](pc::Machine& m) {
        // Pushed from within a key read, so the key arrives while the tune is playing and after
        // the flush; the exact match makes it a single key.
        if (++reads == 300) m.push_key({0x39, ' '});
    });
    lib::play_until_input(30);
    EXPECT_EQ(lib::input_state().current_key, ' ');
    EXPECT_EQ(p().divisor, 0);
    // Divisor 0 with steps still left is the stopped state: the next step rewinds in silence,
    // where steps_left 0 would start a note at once.
    EXPECT_EQ(p().steps_left, 999);
    EXPECT_FALSE(speaker_sounding());
    // The next step rewinds to the start; the one after starts the first note.
    lib::tune_step();
    EXPECT_EQ(p().divisor_pos, lib::score_tune.divisors.data());
    lib::tune_step();
    EXPECT_EQ(p().divisor, 1523);
}

}  // namespace
