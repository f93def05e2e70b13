// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/throttle.h"

#include <time.h>

#include <algorithm>
#include <cmath>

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
    base_real_ns_ = started_real_ns_;
    base_virtual_ns_ = virtual_ns;
    lost_ns_ = 0;
    resyncs_ = 0;
}

int64_t Throttle::due_ns(uint64_t virtual_ns) const {
    const int64_t v = static_cast<int64_t>(virtual_ns) - static_cast<int64_t>(base_virtual_ns_);
    // At the factor 1 in whole nanoseconds, with no rounding at all.
    const int64_t r = factor_ == 1.0 ? v : std::llround(static_cast<double>(v) / factor_);
    return static_cast<int64_t>(base_real_ns_) + r;
}

void Throttle::keep_in_step(uint64_t virtual_ns, const std::function<uint64_t()>& wake,
                            uint64_t deadline_ns) {
    if (paused_) return;
    int64_t real = static_cast<int64_t>(clock_.now_ns());
    const int64_t target = due_ns(virtual_ns);
    // Positive: the program is ahead of real time.
    const int64_t ahead = target - real;
    if (ahead < -static_cast<int64_t>(timings_.resync_ns)) {
        base_real_ns_ = static_cast<uint64_t>(real);
        base_virtual_ns_ = virtual_ns;
        lost_ns_ += static_cast<uint64_t>(-ahead);
        ++resyncs_;
        return;
    }
    if (ahead <= static_cast<int64_t>(timings_.lead_ns)) return;
    while (real < target) {
        // A deadline already gone by was seen to before the sleep; it cannot end it.
        int64_t until = target;
        if (deadline_ns < static_cast<uint64_t>(target) && static_cast<int64_t>(deadline_ns) > real)
            until = static_cast<int64_t>(deadline_ns);
        clock_.sleep_until(static_cast<uint64_t>(until));
        deadline_ns = wake ? wake() : UINT64_MAX;
        if (deadline_ns == go_on) return;
        real = static_cast<int64_t>(clock_.now_ns());
    }
}

void Throttle::keep_in_step(uint64_t virtual_ns) {
    static const std::function<uint64_t()> none;
    keep_in_step(virtual_ns, none);
}

bool Throttle::would_sleep(uint64_t virtual_ns) const {
    if (paused_) return false;
    return due_ns(virtual_ns) - static_cast<int64_t>(clock_.now_ns()) >
           static_cast<int64_t>(timings_.lead_ns);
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
    base_real_ns_ += gone;
    lost_ns_ += gone;
}

uint64_t Throttle::in_step_real_ns() const {
    return clock_.now_ns() - started_real_ns_ - lost_ns_;
}

}  // namespace host
