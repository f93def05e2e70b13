/*
 * Feeds script events to a machine once they are due and records each at the time it was admitted.
 * offset_ns_ turns the machine's clock into script time, and next_ marks the first event still
 * waiting.
 */
#include "platform/host/script_player.h"

namespace pc {

namespace {
constexpr uint64_t ns_per_ms = 1000000;
}

void ScriptPlayer::admit(Machine& m, bool at_read, KeyRecorder& recorder) {
    const uint64_t now = offset_ns_ + m.now_ns();
    const uint64_t now_ms = now / ns_per_ms;
    while (next_ < script_.events.size()) {
        const ScriptEvent& e = script_.events[next_];
        if (e.ms * ns_per_ms > now) break;
        if (e.kind == ScriptEvent::Kind::key) {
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
}

uint64_t ScriptPlayer::next_joystick_ns() const {
    for (size_t i = next_; i < script_.events.size(); ++i) {
        if (script_.events[i].kind != ScriptEvent::Kind::joystick) continue;
        const uint64_t t = script_.events[i].ms * ns_per_ms;
        // Converted back to the machine's clock: with an offset of 5000 ms, an event at 7000 ms
        // gives 2000 ms, an overdue one 0.
        return t > offset_ns_ ? t - offset_ns_ : 0;
    }
    return UINT64_MAX;
}

}  // namespace pc
