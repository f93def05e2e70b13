// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title's sprite pair: a sprite over the screen with a composite and a saved background
// from the caller, and the title's own scratch record for the move.
#include <cstdint>

#include "library/graphics/bitmap.h"

namespace title {

// First drawing of the sprite at (x, y) over a screen that shows only background there.
void title_sprite_show(int16_t x, int16_t y, lib::Bitmap sprite, lib::Bitmap composite,
                       lib::Bitmap saved_background);
// Moves a drawn sprite from (ox, oy) to (nx, ny).
void title_sprite_move(int16_t nx, int16_t ny, int16_t ox, int16_t oy, lib::Bitmap sprite,
                       lib::Bitmap composite, lib::Bitmap saved_background);

}  // namespace title
