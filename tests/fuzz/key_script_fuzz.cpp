// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// libFuzzer target: arbitrary bytes as a key script. A script that is taken keeps its times
// in order and within range, and written out again as a recorder writes it, it reads back the
// same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "hosts/core/key_script.h"
#include "hosts/core/keyboard_layout.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool same(const host::ScriptEvent& a, const host::ScriptEvent& b) {
    const pc::JoystickState &j = a.joystick, &k = b.joystick;
    return a.ms == b.ms && a.kind == b.kind && a.key.scan == b.key.scan && a.key.ascii == b.key.ascii &&
           j.attached == k.attached && j.x_count == k.x_count && j.y_count == k.y_count &&
           j.button1 == k.button1 && j.button2 == k.button2;
}

// Each event as the recorder writes its kind: a stick line, a quit line, or a key.
std::string written(const host::KeyScript& s) {
    std::string text = s.ticks ? "ticks " + std::to_string(*s.ticks) + "\n" : "";
    for (const host::ScriptEvent& e : s.events) {
        switch (e.kind) {
            case host::ScriptEvent::Kind::joystick:
                text += host::joystick_line(e.ms, e.joystick);
                break;
            case host::ScriptEvent::Kind::quit:
                text += std::to_string(e.ms) + " quit";
                break;
            case host::ScriptEvent::Kind::key:
                text += std::to_string(e.ms) + " " + host::token_for_stroke(e.key);
                break;
        }
        text += "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    host::KeyScript script;
    std::string error;
    if (!host::parse_key_script(in, script, error)) {
        fuzz::expect(error.rfind("line ", 0) == 0, "a refused script without its line");
        return 0;
    }
    uint64_t last = 0;
    for (const host::ScriptEvent& e : script.events) {
        fuzz::expect(e.ms >= last, "a script taken with its times going back");
        fuzz::expect(e.ms <= host::max_time_ms, "a script taken with a time beyond the last");
        last = e.ms;
    }
    std::istringstream again_in(written(script));
    host::KeyScript again;
    fuzz::expect(host::parse_key_script(again_in, again, error), "a taken script that does not read back");
    fuzz::expect(again.ticks == script.ticks, "the start ticks changed by writing them out");
    fuzz::expect(again.events.size() == script.events.size(), "events lost or gained by writing them out");
    for (size_t i = 0; i < script.events.size(); ++i)
        fuzz::expect(same(again.events[i], script.events[i]), "an event changed by writing it out");
    return 0;
}
