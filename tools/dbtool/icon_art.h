// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The desktop, window and page icons: one of the game's pictures drawn as a square icon of any
// size, with sharp pixels at every size.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dbtool/data_file.h"

namespace dbtool {

inline constexpr uint32_t icon_min_side = 16, icon_max_side = 1024;

// A square RGBA icon of side pixels, row after row, from a bitmap entry: the game's colours,
// colour 0 see-through, every pixel either opaque or clear. The figure keeps its look on the
// PC's screen (a pixel there is 1.2 times as tall as wide) inside a margin of a sixteenth.
// Where it grows three times or more it is drawn in whole blocks of its own pixels. Smaller, it is
// drawn anew at the icon's size: each pixel takes the colour that covers most of it, a detail
// (an eye) wins over the body where it covers a third, and a fresh outline one pixel wide goes
// round the figure, so that a small icon keeps its edge and never blurs.
bool draw_icon(const Bytes& bitmap, uint32_t side, std::vector<uint8_t>& rgba, std::string& error);

}  // namespace dbtool
