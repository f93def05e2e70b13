// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Browser key events as the PC keyboard: a key that types a character gives the character the
// player's layout types (the event's `key`) with the US scan code that goes with it; the other
// keys (arrows, function keys, Esc, Enter, Backspace, the keypad's arrows) bind by their
// position (the event's `code`), as in the window.
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/core/key_positions.h"  // xt_scan_for_code: a physical key by its code
#include "pc/machine.h"

namespace host {

struct DomModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;
    bool num_lock = false;
};

// The keystroke a key-down event gives, or nothing.
std::optional<pc::KeyStroke> stroke_for_dom_key(std::string_view code, std::string_view key,
                                                DomModifiers mods);

}  // namespace host
