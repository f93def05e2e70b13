// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/script_player.h"

#include <algorithm>
#include <utility>

#include "hosts/core/host_timings.h"

namespace host {

ScriptPlayer::ScriptPlayer(KeyScript script) : script_(std::move(script)) {
    find_next_joystick();
}

void ScriptPlayer::find_next_joystick() {
    next_joystick_ = std::max(next_joystick_, next_);
    while (next_joystick_ < script_.events.size() &&
           script_.events[next_joystick_].kind != ScriptEvent::Kind::joystick)
        ++next_joystick_;
}

void ScriptPlayer::admit(pc::Machine& m, bool at_read, KeyRecorder& recorder) {
    const uint64_t now = offset_ns_ + m.now_ns();
    const uint64_t now_ms = now / ns_per_ms;
    const size_t first = next_;
    while (next_ < script_.events.size()) {
        const ScriptEvent& e = script_.events[next_];
        if (e.ms * ns_per_ms > now) break;
        if (e.kind == ScriptEvent::Kind::quit) {
            // The program host's own: it takes effect where the program waits.
        } else if (e.kind == ScriptEvent::Kind::key) {
            // Events stay in file order: a stick change never overtakes a key before it.
            if (!at_read) break;
            m.push_key(e.key);
            recorder.key(now_ms, e.key);
        } else {
            m.set_joystick(e.joystick);
            recorder.joystick(now_ms, e.joystick);
        }
        ++next_;
    }
    if (next_ != first) find_next_joystick();
}

uint64_t ScriptPlayer::next_joystick_ns() const {
    if (next_joystick_ >= script_.events.size()) return UINT64_MAX;
    const uint64_t t = script_.events[next_joystick_].ms * ns_per_ms;
    return t > offset_ns_ ? t - offset_ns_ : 0;
}

}  // namespace host
