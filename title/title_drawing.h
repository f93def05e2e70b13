// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title program's own puts and gets: whole bitmaps without clipping, a clipped put that
// says whether anything showed, parts of bitmaps, sized gets and a recolouring pass.
#include <cstdint>

#include "library/graphics/bitmap.h"

namespace title {

// The unclipped operations and put_bitmap_part check nothing: the caller keeps the
// rectangle on the screen.
void put_bitmap_unclipped(int16_t x, int16_t y, lib::Bitmap bitmap);
void get_bitmap_unclipped(int16_t x, int16_t y, lib::Bitmap bitmap);
// Returns 1 if any of the bitmap was drawn. The bottom bound is line 199, not 200.
int16_t put_bitmap_clipped(int16_t x, int16_t y, lib::Bitmap bitmap);
// Draws the w x h rectangle of the bitmap whose top-left pixel byte is (sx, sy).
void put_bitmap_part(int16_t x, int16_t y, int16_t sx, int16_t sy, int16_t w, int16_t h, lib::Bitmap bitmap);
// Sets the header to w x h and fills the pixels from the screen at (x, y).
void get_bitmap_sized(int16_t x, int16_t y, int16_t w, int16_t h, lib::Bitmap bitmap);
// Each pixel byte b becomes table[b] AND the low byte of recolour_mask.
void recolour_bitmap(const uint8_t* table, lib::Bitmap bitmap);
// out[i] = (background[i] AND transparency_mask[sprite[i]]) OR sprite[i].
void merge_masked_into(uint16_t n, const uint8_t* sprite, uint8_t* out, const uint8_t* background);

}  // namespace title
