// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Whether the window opens a sound device, what the sound's budget allows, and how often the
// host wakes for each: the real window host on SDL's dummy video driver, its clock simulated.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hosts/core/host_timings.h"
#include "hosts/window/audio_output.h"
#include "hosts/window/window_host.h"
#include "pc/speaker_synth.h"
#include "tests/window/dummy_window.h"
#include "tests/window/simulated_clock.h"

namespace {

using window_tests::ms;
using window_tests::SimulatedClock;

constexpr uint32_t rate = pc::SpeakerSynth::sample_rate;

TEST(SoundBudget, APortWriteIsHeardWithinFortyMillisecondsAndEveryBlockIsWrittenBeforeItIsRendered) {
    struct Case {
        const char* what;
        host::HostTimings timings;
        bool in_time, covered;
    };
    host::HostTimings long_lead;
    long_lead.lead_ns = long_lead.quiet_lead_ns;
    host::HostTimings big_block;
    big_block.audio_block_frames = 1024;
    host::HostTimings big_block_delayed = big_block;
    big_block_delayed.audio_delay_ns = 26500000;
    const Case cases[] = {
        {"the window's own", host::host_timings, true, true},
        {"the quiet lead while a device plays", long_lead, false, true},
        {"1024-frame blocks", big_block, false, false},
        {"1024-frame blocks, delayed to cover one", big_block_delayed, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::worst_speaker_to_sound_ns(c.timings, rate) <= host::speaker_to_sound_limit_ns,
                  c.in_time);
        EXPECT_EQ(host::audio_delay_covers_block(c.timings, rate), c.covered);
    }
    // 8 + 2 + 16 + 3 + 10.67 ms.
    EXPECT_EQ(host::worst_speaker_to_sound_ns(host::host_timings, rate), 39666666u);
}

TEST(SoundDevice, NoDeviceWhereTheDriverPlaysToNoOne) {
    struct Case {
        const char* driver;
        bool heard;
    };
    const Case cases[] = {{"pulseaudio", true}, {"pipewire", true}, {"alsa", true},
                          {"disk", true},       {"dummy", false},   {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "none");
        EXPECT_EQ(host::driver_is_heard(c.driver), c.heard);
    }
}

// The window's pacing through a second of a poll loop, with the sound device that SDL's audio
// driver gives: the host's sleeps, and how far the program ran ahead of real time.
class SoundPacing : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        opts = window_tests::dummy_window_options();
        setenv("SDL_AUDIODRIVER", GetParam(), 1);
        dir = std::filesystem::temp_directory_path() / ("snapfit-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The disk driver writes what it plays to a file: someone may hear it later.
        setenv("SDL_DISKAUDIOFILE", (dir / "sound.raw").c_str(), 1);
    }
    void TearDown() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove_all(dir);
    }

    struct CountingClock : SimulatedClock {
        int sleeps = 0;
        void sleep_until(uint64_t t) override {
            ++sleeps;
            SimulatedClock::sleep_until(t);
        }
    };

    std::filesystem::path dir;
    host::HostOptions opts;
    CountingClock clock;
};

TEST_P(SoundPacing, TheHostWakesOnceALookAtTheWindowWhereNoOneHearsThePortWritesLate) {
    const bool heard = host::driver_is_heard(GetParam());
    host::WindowHost host(opts, "test", clock);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(window_tests::open_window(host));
    // Nothing to say about a driver chosen to play to no one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(host.audio().is_open(), heard);

    window_tests::run_on(host, [&](pc::Machine& m) {
        m.dos_direct_input();  // the calibration ends at the first read
        const uint64_t real_start = clock.now;
        const uint64_t virtual_start = m.now_ns();
        const int sleeps_before = clock.sleeps;
        int64_t most_ahead = 0;
        while (m.now_ns() - virtual_start < 1000 * ms) {
            m.dos_direct_input();
            const int64_t real_as_virtual = static_cast<int64_t>(clock.now) + host.throttle().offset();
            most_ahead = std::max(most_ahead, static_cast<int64_t>(m.now_ns()) - real_as_virtual);
        }
        const int sleeps = clock.sleeps - sleeps_before;
        const uint64_t lead = heard ? host::host_timings.lead_ns : host::host_timings.quiet_lead_ns;
        // Each sleep ends where real time has caught up; the program then runs ahead by its lead
        // and one poll: a sleep for each 10 ms, or for each 16 ms (a look at the window's events).
        const uint64_t period = lead + m.cost_ns(pc::Cost::poll);
        EXPECT_NEAR(sleeps, static_cast<int>(1000 * ms / period), 2);
        EXPECT_LE(most_ahead, static_cast<int64_t>(period));
        EXPECT_GE(most_ahead, static_cast<int64_t>(lead));
        // Real time kept step with virtual time throughout.
        EXPECT_NEAR(static_cast<double>(clock.now - real_start),
                    static_cast<double>(m.now_ns() - virtual_start), static_cast<double>(period));
    });
}

INSTANTIATE_TEST_SUITE_P(Drivers, SoundPacing, ::testing::Values("dummy", "disk"));

}  // namespace
