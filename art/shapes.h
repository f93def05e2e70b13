// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The 61 shapes of the puzzles: each one a piece and the slot it fits.
#include "art/canvas.h"

namespace art {

inline constexpr int shape_count = 61;

// The colour of the board around the holes (the whole of every slot cell).
inline constexpr uint8_t plate_colour = 1;

// What shape s shows, for the contact sheet.
const char* shape_name(int s);

// The piece of shape s, 72 x 51 pixels: colours 1-3 inside its outline, 0 (see-through) around it.
Canvas piece_picture(int s);

// The slot of shape s: the board's plate with the piece's outline cut out as a hole in colour 0,
// so that the placed piece covers the hole exactly.
Canvas slot_picture(const Canvas& piece);

}  // namespace art
