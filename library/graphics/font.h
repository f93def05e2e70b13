// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The 8x8 glyphs of the PC's colour-graphics character set for codes 32 (space) to 122 ("z"):
// eight bytes a glyph, top line first, bit 7 the leftmost pixel.
#include <array>
#include <cstdint>

namespace lib {

inline constexpr int first_glyph = 32;
inline constexpr int last_glyph = 122;
inline constexpr int glyph_count = last_glyph - first_glyph + 1;

extern const std::array<uint8_t, glyph_count * 8> font_glyphs;

}  // namespace lib
