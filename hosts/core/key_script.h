// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The key script format that --keys reads and --record writes: one event a line, "MS KEY
// [KEY ...]" for keys, "MS joy X Y B1 B2" or "MS joy none" for the stick, "MS quit" for the
// user leaving through the host (Esc in the window or the page, a window close), "ticks N" for
// the start tick count, "#" for a comment.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/text_numbers.h"
#include "pc/machine.h"

namespace host {

struct ScriptEvent {
    enum class Kind : uint8_t { key, joystick, quit };
    uint64_t ms;
    Kind kind;
    pc::KeyStroke key;
    pc::JoystickState joystick;
};

struct KeyScript {
    std::optional<uint32_t> ticks;
    std::vector<ScriptEvent> events;  // in file order; times never go backwards
};

// Reads a key script. On a malformed line returns false with "line N: ..." in error.
bool parse_key_script(std::istream& in, KeyScript& out, std::string& error);
// Reads a key script from a regular file; anything else (a folder, a pipe, a device) is
// refused at once.
bool load_key_script(const std::string& path, KeyScript& out, std::string& error);

// The script's joystick line for a state: "MS joy X Y B1 B2" (no stick: "MS joy none").
std::string joystick_line(uint64_t ms, const pc::JoystickState& js);

}  // namespace host
