#include "platform/host/throttle.h"

#include <time.h>

#include <algorithm>

namespace host {

uint64_t SteadyClock::now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

void SteadyClock::sleep_until(uint64_t ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000u);
    ts.tv_nsec = static_cast<long>(ns % 1000000000u);
    // A signal (SIGINT, SIGTERM) cuts the sleep short; the caller looks at the clock again.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

void Throttle::start(uint64_t virtual_ns) {
    started_real_ns_ = clock_.now_ns();
    offset_ = static_cast<int64_t>(virtual_ns) - static_cast<int64_t>(started_real_ns_);
    lost_ns_ = 0;
    resyncs_ = 0;
}

void Throttle::pace(uint64_t virtual_ns, const std::function<uint64_t()>& wake, uint64_t deadline_ns) {
    if (paused_) return;
    const int64_t v = static_cast<int64_t>(virtual_ns);
    int64_t real = static_cast<int64_t>(clock_.now_ns());
    // Positive: the program is ahead of real time.
    int64_t ahead = v - (real + offset_);
    if (ahead < -static_cast<int64_t>(pace_.resync_ns)) {
        offset_ = v - real;
        lost_ns_ += static_cast<uint64_t>(-ahead);
        ++resyncs_;
        return;
    }
    if (ahead <= static_cast<int64_t>(pace_.lead_ns)) return;
    const int64_t target = v - offset_;
    while (real < target) {
        // A deadline already gone by was seen to before the sleep; it cannot end it.
        int64_t until = target;
        if (deadline_ns < static_cast<uint64_t>(target) && static_cast<int64_t>(deadline_ns) > real)
            until = static_cast<int64_t>(deadline_ns);
        clock_.sleep_until(static_cast<uint64_t>(until));
        deadline_ns = wake ? wake() : UINT64_MAX;
        real = static_cast<int64_t>(clock_.now_ns());
    }
}

void Throttle::pause() {
    if (paused_) return;
    paused_ = true;
    paused_at_ns_ = clock_.now_ns();
}

void Throttle::resume() {
    if (!paused_) return;
    paused_ = false;
    // The real time that went by stands for no virtual time at all.
    const uint64_t gone = clock_.now_ns() - paused_at_ns_;
    offset_ -= static_cast<int64_t>(gone);
    lost_ns_ += gone;
}

uint64_t Throttle::paced_real_ns() const {
    return clock_.now_ns() - started_real_ns_ - lost_ns_;
}

}  // namespace host
