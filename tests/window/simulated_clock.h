#pragma once
// A clock for the window host's tests: real time moves only when the host sleeps, at once.
#include <atomic>
#include <cstdint>

#include "platform/host/throttle.h"

namespace window_test {

class SimulatedClock : public host::Clock {
  public:
    std::atomic<uint64_t> now{1000 * 1000000ull};
    uint64_t now_ns() override { return now.load(); }
    void sleep_until(uint64_t t) override {
        if (t > now.load()) now.store(t);
    }
};

}  // namespace window_test
