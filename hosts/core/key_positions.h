// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The PC keyboard's keys by their place on the keyboard, one table for the window and the page:
// each key by its USB HID usage (keyboard page), which is what SDL's scancodes are and what the
// DOM's KeyboardEvent.code names, with that name and the XT scan code of the key in that place
// on a US PC keyboard. Keys the PC keyboard lacks, and the modifiers, are not in it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

struct KeyPosition {
    uint8_t usage;          // USB HID usage, keyboard page
    std::string_view code;  // KeyboardEvent.code
    uint8_t xt;             // XT scan code
};

// The XT scan code of the key with this USB HID usage, or nothing.
std::optional<uint8_t> xt_scan_for_usage(uint32_t usage);

// The XT scan code of the key with this KeyboardEvent.code, or nothing.
std::optional<uint8_t> xt_scan_for_code(std::string_view code);

}  // namespace host
