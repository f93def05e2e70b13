// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The real window host's surroundings in a test: SDL's dummy video driver, a presenter open on
// it, and a fresh machine; and all of it taken down again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hosts/window/presenter.h"
#include "pc/machine.h"

namespace window_tests {

inline ::testing::AssertionResult open_dummy_window(host::Presenter& presenter) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return ::testing::AssertionFailure() << SDL_GetError();
    std::string error;
    if (!presenter.open("test", 1, false, host::RendererPath::software, error))
        return ::testing::AssertionFailure() << error;
    pc::reset_machine();
    return ::testing::AssertionSuccess();
}

inline void close_dummy_window() {
    pc::machine().set_host(nullptr);
    SDL_Quit();
}

}  // namespace window_tests
