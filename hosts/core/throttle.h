// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Keeps virtual time in step with real time. The program runs ahead by up to a few
// milliseconds, then the host sleeps until real time catches up, waking earlier only for a
// deadline of its own (a picture due); it never spins. While the window is paused, virtual
// time stands still.
// When the program falls far behind (the process was stopped, a window was dragged), the
// throttle starts afresh from the present instead of racing to catch up.
// With a real-time factor F (--pace), virtual time runs F times as fast as real time: the program
// is the same, only the host sleeps less. The lead and the resynchronisation are reckoned in real time.
#include <cstdint>
#include <functional>

#include "hosts/core/host_timings.h"

namespace host {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint64_t now_ns() = 0;
    virtual void sleep_until(uint64_t ns) = 0;
};

// The process's monotonic clock.
class SteadyClock : public Clock {
  public:
    uint64_t now_ns() override;
    void sleep_until(uint64_t ns) override;
};

class Throttle {
  public:
    explicit Throttle(Clock& clock, const HostTimings& timings = host_timings)
        : clock_(clock), timings_(timings) {}

    // Virtual time runs this many times as fast as real time, from the next start() on.
    void set_real_time_factor(double factor) { factor_ = factor; }
    // How far virtual time may run ahead before the host sleeps (the timings' lead_ns at first).
    void set_lead(uint64_t ns) { timings_.lead_ns = ns; }

    // Virtual time virtual_ns happens now.
    void start(uint64_t virtual_ns);
    // Called whenever the program has advanced to virtual_ns. Once it is ahead of real time by
    // more than the allowed lead, sleeps until real time catches up, or until the real time
    // deadline_ns when that comes first; there wake() does the host's work and gives its next
    // deadline (UINT64_MAX for none), or go_on: input came that the program should see now, so
    // the sleep ends there and the program runs on ahead.
    void keep_in_step(uint64_t virtual_ns, const std::function<uint64_t()>& wake,
                      uint64_t deadline_ns = UINT64_MAX);
    // The same without a sleep's work: the program may be let run on, or it is far behind.
    // (No function object is made for the call: in the page the call then costs no more than
    // it should, many thousand times a second.)
    void keep_in_step(uint64_t virtual_ns);
    static constexpr uint64_t go_on = 0;
    // Whether keep_in_step(virtual_ns, ...) would sleep now: what must be out before a sleep (the sound
    // the program has made) goes out first.
    bool would_sleep(uint64_t virtual_ns) const;

    // The window lost the focus: virtual time stands still from now until resume(), which
    // takes up where it stood, as if no real time had passed in between.
    void pause();
    void resume();
    bool paused() const { return paused_; }

    // Virtual minus real time, in ns: real time r corresponds to virtual time r + offset().
    // (At a real-time factor of 1; at any other, virtual and real time differ by more than an offset.)
    int64_t offset() const {
        return static_cast<int64_t>(base_virtual_ns_) - static_cast<int64_t>(base_real_ns_);
    }
    uint64_t resyncs() const { return resyncs_; }
    // Real time since start(), minus the time lost to resynchronisation.
    uint64_t in_step_real_ns() const;

  private:
    // The real time at which the program is due at virtual time virtual_ns.
    int64_t due_ns(uint64_t virtual_ns) const;

    Clock& clock_;
    HostTimings timings_;
    double factor_ = 1.0;
    // Real time base_real_ns_ stands for virtual time base_virtual_ns_.
    uint64_t base_real_ns_ = 0;
    uint64_t base_virtual_ns_ = 0;
    uint64_t started_real_ns_ = 0;
    uint64_t lost_ns_ = 0;
    uint64_t resyncs_ = 0;
    bool paused_ = false;
    uint64_t paused_at_ns_ = 0;
};

}  // namespace host
