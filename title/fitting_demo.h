// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The fitting demonstration: for each of three slots, a silhouette of the slot flies in from
// the top-left corner and comes to rest over it; then the closing picture.
#include <array>
#include <cstdint>

#include "library/graphics/bitmap.h"

namespace title {

struct Slot {
    int16_t x;  // bytes
    int16_t y;  // lines
};
inline constexpr std::array<Slot, 3> demo_slots = {{{39, 130}, {47, 130}, {55, 130}}};
inline constexpr int16_t slot_width = 6;
inline constexpr int16_t slot_height = 40;

struct SpriteBuffers {
    lib::Bitmap sprite;
    lib::Bitmap composite;
    lib::Bitmap saved_background;
};

void fitting_demo();
// Cuts the slot's silhouette out of the screen and flies it onto the slot.
void fly_silhouette(const Slot& slot, const SpriteBuffers& buffers);

}  // namespace title
