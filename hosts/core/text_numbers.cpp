// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/text_numbers.h"

#include <cstdlib>
#include <string>

namespace host {

// Both parsers check the text character by character and give nothing at the first one that does
// not fit, so no number is read from part of a string.
std::optional<uint64_t> whole_number(std::string_view s, uint64_t max) {
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests v * 10 + digit > max without overflowing; digit > max goes first so that max -
        // digit cannot wrap. With max 255 and v 25, digit 5 passes (250 / 10 = 25) and 6 fails
        // (249 / 10 = 24).
        if (digit > max || v > (max - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}

std::optional<double> decimal_number(std::string_view s) {
    bool digits = false, point = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Turns away "" and ".", which the loop lets through.
    if (!digits) return std::nullopt;
    // The programs never set a locale, so the decimal point is '.'.
    const std::string text(s);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace host
