// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Numbers as the options and key scripts write them: plain decimal digits, nothing around them.
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/core/host_timings.h"

namespace host {

// The latest virtual time an option or a key script may name: in nanoseconds it still fits
// in 64 bits.
inline constexpr uint64_t max_time_ms = UINT64_MAX / ns_per_ms;

// Decimal digits alone (no sign, no space, no base prefix), at most max; nothing otherwise.
std::optional<uint64_t> whole_number(std::string_view s, uint64_t max = UINT64_MAX);

// Digits with at most one decimal point among or before them ("2", "0.5", ".5", "2."); nothing
// otherwise (a sign, a space, an exponent, hexadecimal, "inf", "nan").
std::optional<double> decimal_number(std::string_view s);

}  // namespace host
