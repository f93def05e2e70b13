// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A sprite moved over a picture without erasing it. composite holds the picture with the
// sprite merged in, as last drawn; saved_background the clean picture under it; scratch is
// the work record. The screen under a shown sprite must change only through these calls.
#include <cstdint>

#include "library/graphics/bitmap.h"

namespace lib {

// First drawing at (x, y), while the screen there shows only background.
void sprite_show(int16_t x, int16_t y, Bitmap sprite, Bitmap composite, Bitmap saved_background,
                 Bitmap scratch);
// Moves a shown sprite from (ox, oy) to (nx, ny). The sprite is off the screen only for two
// short moments of the move.
void sprite_move(int16_t nx, int16_t ny, int16_t ox, int16_t oy, Bitmap sprite, Bitmap composite,
                 Bitmap saved_background, Bitmap scratch);

}  // namespace lib
