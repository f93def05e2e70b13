/*
 * Holds a program's virtual time to the monotonic clock: start() ties the two by an offset, and
 * pace() measures against it, sleeping off a lead and moving the offset when the lag grows too
 * large.
 */
#include "platform/throttle.h"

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
    // Signed, since virtual time is often the smaller of the two.
    offset_ = static_cast<int64_t>(virtual_ns) - static_cast<int64_t>(started_real_ns_);
    lost_ns_ = 0;
    resyncs_ = 0;
}

void Throttle::pace(uint64_t virtual_ns, const std::function<void()>& wake) {
    const int64_t v = static_cast<int64_t>(virtual_ns);
    int64_t real = static_cast<int64_t>(clock_.now_ns());
    // Positive: the program is ahead of real time.
    int64_t ahead = v - (real + offset_);
    // Too far behind to catch up: the lag is written off, so that the program does not race
    // afterwards. A smaller lag keeps the offset and is made up by not sleeping.
    if (ahead < -static_cast<int64_t>(pace_.resync_ns)) {
        offset_ = v - real;
        lost_ns_ += static_cast<uint64_t>(-ahead);
        ++resyncs_;
        return;
    }
    if (ahead <= static_cast<int64_t>(pace_.lead_ns)) return;
    // Once past lead_ns the whole lead is slept off: with offset 0, virtual 50 ms and real 20 ms,
    // it waits until 50 ms.
    const int64_t target = v - offset_;
    while (real < target) {
        // Sleeps in chunks so that wake runs during a long wait.
        clock_.sleep_until(
            static_cast<uint64_t>(std::min(target, real + static_cast<int64_t>(pace_.sleep_chunk_ns))));
        if (wake) wake();
        real = static_cast<int64_t>(clock_.now_ns());
    }
}

uint64_t Throttle::paced_real_ns() const {
    return clock_.now_ns() - started_real_ns_ - lost_ns_;
}

}  // namespace host
