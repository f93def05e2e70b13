// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/session_clock.h"

#include "hosts/core/host_common.h"
#include "hosts/core/host_timings.h"

namespace host {

ProgramEnd SessionClock::run(const ProgramInfo& info, const ProgramSetup& setup) {
    pc::Machine& m = fresh_machine(setup.speed, setup.start_ticks, offset_ns_);
    // Keys left over go in before the hooks and before() are set to work, so they stand ahead of
    // whatever this run admits.
    for (const pc::KeyStroke& k : type_ahead_) m.push_key(k);
    m.set_joystick(stick_);
    stopped_by_until_ = false;
    m.set_host(setup.hooks);
    if (setup.before) setup.before(m);
    ProgramEnd end;
    end.status = run_program(m, info, setup.host_name);
    end.matches = m.match_reports();
    end.ms = m.now_ms();
    end.user_quit = ended_by_user(m);
    end.stopped = stopped_by_until_ || end.status == internal_error_status;
    // Called while offset_ns_ is still this run's start, so session_ns(m) gives the right time
    // inside it.
    if (setup.after) setup.after(m, end);
    type_ahead_ = m.type_ahead();
    stick_ = m.joystick();
    // The machine must not keep calling a host or a listener once its run is over.
    m.set_host(nullptr);
    m.set_speaker_listener(nullptr);
    // Moved on last: a run of 3000 ms that started at 5000 ms makes the next one start at 8000 ms.
    offset_ns_ += m.now_ns();
    ++programs_;
    return end;
}

namespace {
// A time in nanoseconds; one past what they can count is never reached.
uint64_t ns_of(uint64_t ms) {
    return ms > UINT64_MAX / ns_per_ms ? UINT64_MAX : ms * ns_per_ms;
}
}  // namespace

uint64_t SessionClock::until_deadline() const {
    return until_ms_ ? local_ns(ns_of(*until_ms_)) : UINT64_MAX;
}

void SessionClock::check_until(pc::Machine& m) {
    if (!until_ms_ || session_ns(m) < ns_of(*until_ms_)) return;
    // Set before the throw, because run() reads it afterwards to fill in end.stopped.
    stopped_by_until_ = true;
    m.set_deadline(UINT64_MAX);
    throw pc::ProgramExit{3};
}

}  // namespace host
