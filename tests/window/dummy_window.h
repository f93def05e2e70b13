// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The real window host in a test: opened as a player's run opens it, on SDL's dummy video
// driver with the software renderer, and a program that the test writes, run on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/window/window_host.h"
#include "pc/machine.h"

namespace window_tests {

// The options of a small window on the dummy driver.
inline host::HostOptions dummy_window_options() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SNAPFIT_RENDERER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::HostOptions opts;
    opts.scale = 1;
    return opts;
}

// What the test's program does, on the machine the host runs it on; it ends when this returns.
inline std::function<void(pc::Machine&)> program_body;
inline void test_program_entry() {
    program_body(pc::machine());
}
inline void test_program_quit() {}
inline const host::ProgramInfo test_program{"test", &test_program_entry, &test_program_quit};

inline ::testing::AssertionResult open_window(host::WindowHost& host) {
    std::string error;
    if (!host.open(test_program, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// Runs body as a program on the host; returns how it ended.
inline host::ProgramEnd run_on(host::WindowHost& host, std::function<void(pc::Machine&)> body) {
    program_body = std::move(body);
    return host.run_program(test_program);
}

}  // namespace window_tests
