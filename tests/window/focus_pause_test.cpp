// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Losing the focus holds the program still: virtual time, and so everything the program can
// see, stands still until the focus comes back, and then goes on where it stood. The real window
// host on SDL's dummy video driver, its clock simulated; the focus events come as SDL events.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "hosts/window/window_host.h"
#include "tests/window/dummy_window.h"
#include "tests/window/simulated_clock.h"

namespace {

using window_tests::ms;
using window_tests::open_window;
using window_tests::run_on;
using window_tests::SimulatedClock;

// A program that runs for thirty seconds of the session.
constexpr uint64_t earlier_program_ns = 30000 * ms;

void push_focus(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

class FocusPause : public ::testing::TestWithParam<bool> {
  protected:
    SimulatedClock clock;
    host::HostOptions opts = window_tests::dummy_window_options();
};

TEST_P(FocusPause, FocusLossStopsVirtualTimeAndFocusReturnResumesIt) {
    const bool no_pause = GetParam();
    opts.no_pause = no_pause;
    host::WindowHost host(opts, "test", clock);
    ASSERT_TRUE(open_window(host));
    run_on(host, [&](pc::Machine& m) {
        // A poll loop, paced: real time keeps step with virtual time.
        for (int i = 0; i < 100; ++i) m.dos_direct_input();
        ASSERT_NEAR(static_cast<double>(clock.now - 1000 * ms), static_cast<double>(m.now_ns()), 10.0 * ms);

        push_focus(SDL_WINDOWEVENT_FOCUS_LOST);
        // Five seconds in another window, then back.
        std::thread other_window([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            clock.now += 5000 * ms;
            push_focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        });
        // The polls that see the focus go (the host looks at the window's events about once a
        // display frame): the program's time moves on by its polls only.
        const uint64_t virtual_before = m.now_ns();
        const int64_t offset_before = host.throttle().offset();
        for (int i = 0; i < 20; ++i) m.dos_direct_input();
        other_window.join();
        for (int i = 0; i < 20; ++i) m.dos_direct_input();
        EXPECT_EQ(m.now_ns() - virtual_before, 40 * m.cost_ns(pc::Cost::poll));
        if (no_pause) {
            // Run on: the five seconds come back as one resynchronisation.
            EXPECT_EQ(host.throttle().resyncs(), 1u);
        } else {
            // The five seconds stood for no virtual time: no resync, and the time kept in step counts them
            // out.
            EXPECT_EQ(host.throttle().resyncs(), 0u);
            EXPECT_NEAR(static_cast<double>(host.throttle().offset() - offset_before), -5000.0 * ms,
                        20.0 * ms);
            EXPECT_NEAR(static_cast<double>(host.throttle().in_step_real_ns()),
                        static_cast<double>(m.now_ns()), 20.0 * ms);
        }
        EXPECT_FALSE(host.throttle().paused());
    });
}

// The focus goes while a later program of the session runs its start-up calibration, which runs
// unthrottled: it is not held (under a bare X server the window may never have had the focus),
// and the pause begins where the calibration ends, at the first keyboard read.
TEST_F(FocusPause, TheCalibrationRunsOnAndThePauseBeginsAfterIt) {
    host::WindowHost host(opts, "test", clock);
    ASSERT_TRUE(open_window(host));
    run_on(host, [](pc::Machine& m) { m.advance_ns(earlier_program_ns); });
    const uint64_t session_start = host.session().offset_ns();
    ASSERT_EQ(session_start, earlier_program_ns);
    run_on(host, [&](pc::Machine& m) {
        push_focus(SDL_WINDOWEVENT_FOCUS_LOST);
        // Should the host hold the calibration, the focus comes back after a while, and the test
        // says so instead of hanging.
        std::atomic<bool> calibration_done{false}, rescued{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !calibration_done.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!calibration_done.load()) {
                rescued.store(true);
                push_focus(SDL_WINDOWEVENT_FOCUS_GAINED);
            }
        });
        // Five virtual seconds in text mode in a few real milliseconds, in which the host reads the
        // window's events.
        const uint64_t real_start = clock.now.load();
        for (int i = 0; i < 5000; ++i) {
            m.advance_ns(ms);
            if (i % 1000 == 0) clock.now += 20 * ms;
        }
        calibration_done.store(true);
        watchdog.join();
        EXPECT_FALSE(rescued.load()) << "the calibration was held";
        EXPECT_FALSE(host.paused());
        const uint64_t real_before = clock.now.load();
        EXPECT_EQ(real_before, real_start + 100 * ms) << "the calibration waited for real time";

        // The first keyboard read ends the calibration; the pause holds it until the focus comes
        // back, five real seconds later, which stand for no session time.
        std::thread other_window([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            clock.now += 5000 * ms;
            push_focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        });
        m.dos_direct_input();
        other_window.join();
        const int64_t session_now = static_cast<int64_t>(session_start + m.now_ns());
        EXPECT_NEAR(static_cast<double>(host.throttle().offset()),
                    static_cast<double>(session_now - static_cast<int64_t>(real_before) - 5000 * ms),
                    20.0 * ms);
        EXPECT_EQ(host.throttle().resyncs(), 0u);
        EXPECT_FALSE(host.paused());
    });
}

// SIGINT or SIGTERM while the window has no focus (a closed window comes as an event, but the
// signals only ask the machine to close): the program leaves the pause and ends by its quit
// routine.
TEST_F(FocusPause, ASignalWhilePausedEndsTheProgram) {
    host::WindowHost host(opts, "test", clock);
    ASSERT_TRUE(open_window(host));
    std::atomic<bool> ended{false}, rescued{false};
    std::thread signal;
    const host::ProgramEnd end = run_on(host, [&](pc::Machine& m) {
        m.dos_direct_input();
        push_focus(SDL_WINDOWEVENT_FOCUS_LOST);
        signal = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m.request_close();
            for (int i = 0; i < 300 && !ended.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ended.load()) {
                rescued.store(true);
                push_focus(SDL_WINDOWEVENT_FOCUS_GAINED);
            }
        });
        for (int i = 0; i < 1000; ++i) m.dos_direct_input();
    });
    ended.store(true);
    signal.join();
    EXPECT_FALSE(rescued.load()) << "the pause held the program past the signal";
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.user_quit);
    EXPECT_FALSE(host.paused());
}

INSTANTIATE_TEST_SUITE_P(PauseAndNoPause, FocusPause, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "NoPause" : "Pause"; });

}  // namespace
