// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The fit tune played in the headless host and rendered with --wav. Each note's pitch is
// measured by rising zero crossings over the middle half of the note; its sounding length by
// the loudness in 1 ms windows (sound where the RMS is above half the tune's level).
// The expected times come from the step costs: a step every 100 delay passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "library/input/input.h"
#include "library/sound/sound.h"
#include "pc/machine.h"
#include "tests/support/run_program.h"
#include "tests/support/sound_measure.h"

namespace {

using testing_support::read_wav;
using testing_support::rms;
using testing_support::ScratchDir;
using testing_support::Wav;
using testing_support::zero_crossing_hz;

constexpr uint16_t fit_step_delay = 100;
uint16_t g_sound_mask = 3;

void play_fit_tune() {
    lib::reset_input_state();
    lib::reset_tune_player();
    lib::input_state().sound_mask = g_sound_mask;
    lib::play_tune(lib::fit_tune, fit_step_delay);
}
void no_quit() {}

// Runs the tune headless with --wav and reads the file back.
Wav run_tune(uint16_t sound_mask, int& status, uint64_t& end_ns) {
    g_sound_mask = sound_mask;
    ScratchDir dir;
    host::HostOptions opts;
    opts.headless = true;
    opts.wav_file = dir.file("tune.wav");
    const host::ProgramInfo info{"tune", &play_fit_tune, &no_quit};
    host::HeadlessHost headless(opts, info.name);
    status = host::run_alone(headless, info);
    end_ns = pc::machine().now_ns();
    Wav w;
    EXPECT_TRUE(read_wav(opts.wav_file, w));
    return w;
}

struct Note {
    double hz;
    double on_ms;   // when the speaker goes on
    double off_ms;  // when it goes off
};

// The schedule the step arithmetic gives: steps 1 to 3 come at once, then one step per delay.
std::vector<Note> expected_notes() {
    const double step_ms = fit_step_delay * pc::machine().cost_ns(pc::Cost::delay_pass) / 1e6;
    const auto time_of_step = [&](int k) { return (k <= 3 ? 0 : k - 3) * step_ms; };
    std::vector<Note> notes;
    int step = 1;
    for (size_t i = 0; i < lib::fit_tune.durations.size(); ++i) {
        const int d = lib::fit_tune.durations[i];
        notes.push_back(
            {1193182.0 / lib::fit_tune.divisors[i], time_of_step(step), time_of_step(step + d - 1)});
        step += d + 4;
    }
    return notes;
}

TEST(TuneWav, FitTunePitchesAndDurations) {
    int status = -1;
    uint64_t end_ns = 0;
    const Wav w = run_tune(3, status, end_ns);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(w.rate, 48000u);
    ASSERT_EQ(w.channels, 1);
    EXPECT_EQ(end_ns, 1439000000u);  // 1,439 step delays of 1 ms
    EXPECT_EQ(w.samples.size(), 1439u * 48);

    const std::vector<Note> notes = expected_notes();
    const auto at = [](double ms) { return static_cast<size_t>(ms * 48); };
    const double level = rms(w.samples, at(notes[0].on_ms + 10), at(notes[0].off_ms - 10));
    ASSERT_GT(level, 2000);
    // Sounding 1 ms windows, measured from the note's expected start.
    const auto sounding = [&](double ms) { return rms(w.samples, at(ms), at(ms + 1)) > level / 2; };
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        SCOPED_TRACE(testing::Message() << "note " << i + 1 << " of " << n.hz << " Hz");
        const double len = n.off_ms - n.on_ms;
        const double hz = zero_crossing_hz(w.samples, at(n.on_ms + len / 4), at(n.off_ms - len / 4), w.rate);
        EXPECT_NEAR(hz, n.hz, n.hz * 0.01);
        double on = n.on_ms - 3;
        while (!sounding(on) && on < n.off_ms) on += 0.25;
        double off = on;
        while (sounding(off) && off < n.off_ms + 10) off += 0.25;
        EXPECT_NEAR(on, n.on_ms, 1.0);
        EXPECT_NEAR(off - on, len, 2.0);
    }
}

TEST(TuneWav, MutedTuneIsSilentAndTakesItsFullTime) {
    int status = -1;
    uint64_t end_ns = 0;
    const Wav w = run_tune(0, status, end_ns);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(end_ns, 1439000000u);
    EXPECT_EQ(w.samples.size(), 1439u * 48);
    size_t loud = 0;
    for (int16_t s : w.samples) loud += (s != 0);
    EXPECT_EQ(loud, 0u);
}

TEST(TuneWav, UnwritableWavIsAClearError) {
    host::HostOptions opts;
    opts.headless = true;
    opts.wav_file = "/nonexistent-folder/tune.wav";
    const host::ProgramInfo info{"tune", &play_fit_tune, &no_quit};
    testing::internal::CaptureStderr();
    host::HeadlessHost headless(opts, info.name);
    EXPECT_EQ(host::run_alone(headless, info), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent-folder/tune.wav"), std::string::npos) << err;
}

}  // namespace
