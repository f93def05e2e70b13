// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The window host's real-time clock, simulated: it stands still but for what the test adds and
// what the host sleeps, which passes at once.
#include <atomic>
#include <cstdint>

#include "hosts/core/throttle.h"

namespace window_tests {

inline constexpr uint64_t ms = 1000000;

class SimulatedClock : public host::Clock {
  public:
    std::atomic<uint64_t> now{1000 * ms};
    uint64_t now_ns() override { return now.load(); }
    void sleep_until(uint64_t t) override {
        if (t > now.load()) now.store(t);
    }
};

}  // namespace window_tests
