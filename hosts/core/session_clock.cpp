// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/session_clock.h"

#include <algorithm>

#include "hosts/core/host_common.h"
#include "hosts/core/host_timings.h"

namespace host {

ProgramEnd SessionClock::run(const ProgramInfo& info, const ProgramSetup& setup) {
    pc::Machine& m = fresh_machine(setup.speed, setup.start_ticks, offset_ns_);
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
    if (setup.after) setup.after(m, end);
    type_ahead_ = m.type_ahead();
    stick_ = m.joystick();
    m.set_host(nullptr);
    m.set_speaker_listener(nullptr);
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
    stopped_by_until_ = true;
    m.set_deadline(UINT64_MAX);
    throw pc::ProgramExit{3};
}

uint64_t SessionClock::live_deadline(const pc::Machine& m, bool stick_waits, uint64_t script_ns) const {
    const uint64_t now = session_ns(m);
    const uint64_t lead = stick_waits ? 1 : host_timings.deadline_ns;
    uint64_t whole = (now + lead) / ns_per_ms * ns_per_ms;
    if (whole <= now) whole += ns_per_ms;
    uint64_t d = local_ns(whole);
    if (m.deadline() > m.now_ns()) d = std::min(d, m.deadline());
    return std::min({d, script_ns, until_deadline()});
}

std::optional<uint64_t> SessionClock::key_admission(const pc::Machine& m) {
    const uint64_t ms = session_ns(m) / ns_per_ms;
    const bool fresh = !last_read_ms_ || *last_read_ms_ != ms;
    last_read_ms_ = ms;
    if (!fresh) return std::nullopt;
    return ms;
}

void LiveStick::enter(pc::Machine& m, uint64_t session_ms, KeyRecorder& recorder) {
    if (!waiting()) return;
    entered_ = live_;
    m.set_joystick(live_);
    recorder.joystick(session_ms, live_);
}

HostQuit::HostQuit(const KeyScript& script) {
    for (const ScriptEvent& e : script.events)
        if (e.kind == ScriptEvent::Kind::quit) script_ms_.push_back(e.ms);
}

void HostQuit::at_wait(pc::Machine& m, const SessionClock& clock, KeyRecorder& recorder) {
    const uint64_t now = clock.session_ns(m);
    const uint64_t ms = now / ns_per_ms;
    const bool fresh = !last_wait_ms_ || *last_wait_ms_ != ms;
    last_wait_ms_ = ms;
    const bool scripted = next_ < script_ms_.size() && script_ms_[next_] * ns_per_ms <= now;
    if (scripted) ++next_;
    if (!scripted && !(asked_ && fresh)) return;
    asked_ = false;
    m.request_close();
    recorder.quit(ms);
}

}  // namespace host
