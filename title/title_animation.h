// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title animation: backdrop, two figures sliding in, three more pictures, one revealed
// column by column, then the figures dancing to the title tune until it ends.
#include <array>
#include <cstdint>

#include "library/graphics/bitmap.h"
#include "library/resource/entries.h"

namespace title {

inline constexpr int title_picture_count = lib::entries::title_picture_count;
using TitlePictures = std::array<lib::Bitmap, title_picture_count>;

// Loads entries 0 to 10 above arena_mark and plays the whole animation.
void title_animation();
void play_title_animation(const TitlePictures& pictures);

// The stages, in order; each leaves the tune where the next one picks it up.
void slide_in(const TitlePictures& pictures);
void slide_in_frame(const TitlePictures& pictures, int16_t i);
void take_places(const TitlePictures& pictures);
void show_still_pictures(const TitlePictures& pictures);
void reveal(const TitlePictures& pictures);
// Changes pose at every marker of the tune and once more at its end.
void dance(const TitlePictures& pictures);

}  // namespace title
