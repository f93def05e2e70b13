#pragma once
// Real time for the window host's tests: it moves only when the host sleeps (or a test moves it),
// so a paced run takes no real time and the same steps always see the same clock.
#include <atomic>
#include <cstdint>

#include "platform/host/throttle.h"

namespace testing_support {

class SimulatedClock : public host::Clock {
  public:
    std::atomic<uint64_t> now{1000000000};  // 1 s
    uint64_t now_ns() override { return now.load(); }
    void sleep_until(uint64_t t) override {
        if (t > now.load()) now.store(t);
    }
};

}  // namespace testing_support
