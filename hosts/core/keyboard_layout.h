// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The US PC keyboard as the BIOS reports it: XT scan codes with the ASCII code each key gives
// plain, with Shift and with Ctrl. Shared by the key-script reader, the recorder and the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace host::scan {
inline constexpr uint8_t esc = 0x01;
inline constexpr uint8_t backspace = 0x0E;
inline constexpr uint8_t tab = 0x0F;
inline constexpr uint8_t enter = 0x1C;
inline constexpr uint8_t ctrl = 0x1D;
inline constexpr uint8_t left_shift = 0x2A;
inline constexpr uint8_t right_shift = 0x36;
inline constexpr uint8_t alt = 0x38;
inline constexpr uint8_t space = 0x39;
inline constexpr uint8_t caps_lock = 0x3A;
inline constexpr uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr uint8_t f2 = 0x3C;
inline constexpr uint8_t f11 = 0x85;
inline constexpr uint8_t f12 = 0x86;
inline constexpr uint8_t home = 0x47;
inline constexpr uint8_t up = 0x48;
inline constexpr uint8_t page_up = 0x49;
inline constexpr uint8_t left = 0x4B;
inline constexpr uint8_t right = 0x4D;
inline constexpr uint8_t end = 0x4F;
inline constexpr uint8_t down = 0x50;
inline constexpr uint8_t page_down = 0x51;
inline constexpr uint8_t insert = 0x52;
inline constexpr uint8_t del = 0x53;
}  // namespace host::scan

namespace host {

struct KeyCodes {
    uint8_t plain;
    uint8_t shift;
    uint8_t ctrl;
};

// The three ASCII codes of an XT key (0 where the key gives none).
KeyCodes key_codes(uint8_t scan);

// Whether the key's character is a letter, which Caps Lock turns to the other case.
bool is_letter_key(uint8_t scan);

// The keystroke a key gives by its position on the US keyboard: with Alt the scan code alone,
// with Ctrl its control code, Shift and Caps Lock (letters only) choosing the case.
pc::KeyStroke stroke_for_position(uint8_t scan, bool shift, bool ctrl, bool alt, bool caps_lock);

// The keystroke a printable character is typed with (its scan code and itself).
std::optional<pc::KeyStroke> stroke_for_char(char c);

// A key-script token: one printable character, or a name such as Enter, Up, F1, Ctrl+C.
std::optional<pc::KeyStroke> stroke_for_token(std::string_view token);

// The token that types a keystroke again: the inverse of stroke_for_token.
std::string token_for_stroke(pc::KeyStroke key);

}  // namespace host
