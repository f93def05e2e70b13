// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/web/dom_keys.h"

#include "hosts/core/keyboard_layout.h"

namespace host {

namespace {

bool printable(std::string_view key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
           static_cast<unsigned char>(key[0]) < 127;
}

}  // namespace

std::optional<pc::KeyStroke> stroke_for_dom_key(std::string_view code, std::string_view key,
                                                DomModifiers mods) {
    // A dead key types nothing yet: its character comes with the next key.
    if (key == "Dead") return std::nullopt;
    const auto scan = xt_scan_for_code(code);
    // The keypad types its own character (a digit with Num Lock on, an operator) on its own key.
    if (code.substr(0, 6) == "Numpad" && scan && printable(key) && !mods.alt && !mods.ctrl)
        return pc::KeyStroke{*scan, static_cast<uint8_t>(key[0])};
    if (printable(key) && !mods.alt) {
        if (const auto typed = stroke_for_char(key[0])) {
            // Ctrl with a letter gives the letter's control code, whichever key types it.
            if (mods.ctrl) {
                const uint8_t s = is_letter_key(typed->scan) ? typed->scan : scan.value_or(typed->scan);
                return stroke_for_position(s, false, true, false, false);
            }
            return typed;
        }
    }
    if (!scan) return std::nullopt;
    return stroke_for_position(*scan, mods.shift, mods.ctrl, mods.alt, mods.caps_lock);
}

}  // namespace host
