// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The mouse pointer in full screen: hidden once it has been still for a while, back as soon as
// the mouse moves; in a window it always shows. The real window host on SDL's dummy video
// driver, its clock simulated.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "hosts/window/window_host.h"
#include "tests/window/dummy_window.h"
#include "tests/window/simulated_clock.h"

namespace {

using window_tests::ms;
using window_tests::SimulatedClock;

bool pointer_shown() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

class Pointer : public ::testing::Test {
  protected:
    // The program polls the keyboard for real_ns, paced to real time.
    void play_for(pc::Machine& m, uint64_t real_ns) {
        const uint64_t until = clock.now.load() + real_ns;
        for (int i = 0; i < 1000000 && clock.now.load() < until; ++i) m.dos_direct_input();
    }
    SimulatedClock clock;
};

TEST_F(Pointer, HidesInFullScreenWhenStillAndComesBackWhenTheMouseMoves) {
    host::HostOptions opts = window_tests::dummy_window_options();
    opts.fullscreen = true;
    host::WindowHost host(opts, "test", clock);
    ASSERT_TRUE(window_tests::open_window(host));
    host::Presenter& presenter = host.presenter();
    ASSERT_TRUE(presenter.fullscreen());
    window_tests::run_on(host, [&](pc::Machine& m) {
        play_for(m, 500 * ms);
        EXPECT_TRUE(pointer_shown()) << "hidden at once";
        play_for(m, 2000 * ms);
        EXPECT_FALSE(pointer_shown()) << "still shown after 2.5 s without a move";

        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&motion);
        play_for(m, 100 * ms);
        EXPECT_TRUE(pointer_shown()) << "the move did not bring it back";
        play_for(m, 2500 * ms);
        EXPECT_FALSE(pointer_shown());

        // In a window it shows, moving or not.
        presenter.toggle_fullscreen();
        play_for(m, 3000 * ms);
        EXPECT_TRUE(pointer_shown());
    });
}

}  // namespace
