// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The graphics subsystem: screen, bitmaps and sprites, lines and boxes, text.
#include "library/graphics/bitmap.h"
#include "library/graphics/bitmap_ops.h"
#include "library/graphics/font.h"
#include "library/graphics/lines.h"
#include "library/graphics/screen.h"
#include "library/graphics/sprite.h"
#include "library/graphics/text.h"

namespace lib {

// The subsystem's state as at program start: screen registers, line colour and text style.
void reset_graphics();

}  // namespace lib
