// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title program's own state beside the library's: one record, one instance.
#include <array>
#include <cstdint>

#include "library/graphics/bitmap.h"

namespace title {

// Room for the largest sprite the title moves: the 6 x 40 slot silhouettes.
inline constexpr uint16_t title_scratch_size = lib::Bitmap::header_size + 6 * 40;

struct TitleState {
    uint16_t recolour_mask = 0xFFFF;
    std::array<uint8_t, title_scratch_size> title_scratch{};
    lib::Bitmap page;  // the instruction page on show
};
TitleState& title_state();
void reset_title_state();

}  // namespace title
