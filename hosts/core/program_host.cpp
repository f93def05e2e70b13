// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/program_host.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "hosts/core/host_common.h"
#include "hosts/core/host_timings.h"
#include "pc/cga_colours.h"
#include "pc/speaker_synth.h"

namespace host {

ProgramHost::ProgramHost(const HostOptions& opts, std::string name)
    : opts_(opts), name_(std::move(name)), session_(opts.until_ms) {}

bool ProgramHost::open(const ProgramInfo& first, std::string& error) {
    KeyScript script;
    if (!opts_.keys_file.empty() && !load_key_script(opts_.keys_file, script, error)) return false;
    if (!open_devices(first, error)) return false;
    start_ticks_ = opts_.ticks ? *opts_.ticks : script.ticks ? *script.ticks : unscripted_start_ticks();
    quit_ = Quit(script);
    player_ = ScriptPlayer(std::move(script));
    if (!opts_.record_file.empty() && !recorder_.open(opts_.record_file, start_ticks_, error)) return false;
#ifndef __EMSCRIPTEN__
    install_close_signals();
#endif
    return true;
}

ProgramEnd ProgramHost::run_program(const ProgramInfo& info) {
    ProgramSetup setup{opts_.speed, start_ticks_, name_.c_str(), this, nullptr, nullptr};
    setup.before = [this, &info](pc::Machine& m) {
        const uint64_t offset = session_.offset_ns();
        player_.start_program(offset);
        starting_up_ = true;
        if (hears_speaker()) {
            // The speaker carries on through the session: a later program's PC starts afresh.
            if (session_.programs() > 0)
                for (const pc::SpeakerEvent& e : pc::power_on_events(offset)) speaker(e);
            m.set_speaker_listener([this, offset](const pc::SpeakerEvent& e) {
                pc::SpeakerEvent moved = e;
                moved.time_ns += offset;
                speaker(moved);
            });
        }
        program_starts(m, info);
        recorder_.start_program_log(m);
        set_next_deadline(m);
    };
    setup.after = [this](pc::Machine& m, ProgramEnd& end) {
        end.script = recorder_.take_program_log();
        program_ends(m);
    };
    return session_.run(info, setup);
}

bool ProgramHost::input_used_up() const {
    return !live() && player_.used_up() && !session_.keys_typed_ahead();
}

int ProgramHost::finish(int status) {
    status = finish_devices(status);
    return finish_recording(recorder_, name_.c_str(), status);
}

void ProgramHost::keyboard_read(pc::Machine& m) {
    if (starting_up_) end_start_up(m);
    // The devices first: keys pressed while the host slept enter at this very read.
    serve_devices(m, /*at_read=*/true);
    player_.admit(m, /*at_read=*/true, recorder_);
    admit_live_keys(m);
    set_next_deadline(m);
}

void ProgramHost::deadline_reached(pc::Machine& m) {
    at_deadline(m);
    player_.admit(m, /*at_read=*/false, recorder_);
    // Stick changes enter only here, at a whole-millisecond deadline, where a replay of the
    // recorded line makes the same change at the same moment.
    if (stick_waits()) {
        stick_.entered = stick_.read;
        m.set_joystick(stick_.read);
        recorder_.joystick(session_ns(m) / ns_per_ms, stick_.read);
    }
    session_.check_until(m);
    if (starting_up_ && pc::shows_graphics(m.video_mode(), m.mode_control_port())) end_start_up(m);
    serve_devices(m, /*at_read=*/false);
    set_next_deadline(m);
}

void ProgramHost::program_waits(pc::Machine& m) {
    at_wait(m);
    quit_.at_wait(m, session_, recorder_);
}

bool ProgramHost::stick_waits() {
    stick_.read = stick();
    return stick_.waiting();
}

void ProgramHost::end_start_up(pc::Machine& m) {
    starting_up_ = false;
    start_up_ends(m);
}

// Only at the first read in a new session millisecond, so that the time a key is recorded at
// names this very read when the session is replayed.
void ProgramHost::admit_live_keys(pc::Machine& m) {
    const uint64_t ms = session_ns(m) / ns_per_ms;
    const bool fresh = !last_read_ms_ || *last_read_ms_ != ms;
    last_read_ms_ = ms;
    if (!fresh) return;
    while (const std::optional<pc::KeyStroke> k = take_key(m)) {
        m.push_key(*k);
        recorder_.key(ms, *k);
    }
}

// The next deadline: the script's next stick change, --until, the host's own next look, and a
// live host's look. That falls on a whole session millisecond, so that what enters there is
// recorded at the very moment a replay makes the same change: the next whole millisecond when
// a stick change waits, else one at least deadline_ns on; and it is never later than a deadline
// still to come (a keyboard read costs less than deadline_ns, so a host that set its deadline
// from every read would never reach it).
void ProgramHost::set_next_deadline(pc::Machine& m) {
    uint64_t d = std::min(player_.next_joystick_ns(), session_.until_deadline());
    if (const uint64_t own = next_own_deadline_ns(); own != UINT64_MAX)
        d = std::min(d, session_.local_ns(own));
    if (live()) {
        const uint64_t now = session_ns(m);
        const uint64_t lead = stick_waits() ? 1 : host_timings.deadline_ns;
        uint64_t whole = (now + lead) / ns_per_ms * ns_per_ms;
        if (whole <= now) whole += ns_per_ms;
        d = std::min(d, session_.local_ns(whole));
        if (m.deadline() > m.now_ns()) d = std::min(d, m.deadline());
    }
    m.set_deadline(d);
}

ProgramHost::Quit::Quit(const KeyScript& script) {
    for (const ScriptEvent& e : script.events)
        if (e.kind == ScriptEvent::Kind::quit) script_ms_.push_back(e.ms);
}

void ProgramHost::Quit::at_wait(pc::Machine& m, const SessionClock& clock, KeyRecorder& recorder) {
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

// The devices of a host that has none.
bool ProgramHost::live() const {
    return false;
}
bool ProgramHost::open_devices(const ProgramInfo&, std::string&) {
    return true;
}
uint32_t ProgramHost::unscripted_start_ticks() {
    return ticks_of_day();
}
void ProgramHost::program_starts(pc::Machine&, const ProgramInfo&) {}
void ProgramHost::start_up_ends(pc::Machine&) {}
void ProgramHost::serve_devices(pc::Machine&, bool) {}
void ProgramHost::at_deadline(pc::Machine&) {}
void ProgramHost::at_wait(pc::Machine&) {}
std::optional<pc::KeyStroke> ProgramHost::take_key(const pc::Machine&) {
    return std::nullopt;
}
pc::JoystickState ProgramHost::stick() {
    return stick_.entered;
}
bool ProgramHost::hears_speaker() const {
    return false;
}
void ProgramHost::speaker(const pc::SpeakerEvent&) {}
uint64_t ProgramHost::next_own_deadline_ns() {
    return UINT64_MAX;
}
void ProgramHost::program_ends(pc::Machine&) {}
int ProgramHost::finish_devices(int status) {
    return status;
}

int run_alone(ProgramHost& host, const ProgramInfo& info) {
    std::string error;
    if (!host.open(info, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    return host.finish(host.run_program(info).status);
}

}  // namespace host
