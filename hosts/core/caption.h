// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hosts' own captions: over the black text-mode screen while a program starts, so that the
// window never looks frozen during the calibration; "paused"; where a screenshot went; a notice
// such as the joystick switched on for a pad. They are drawn over the picture only, never into
// the PC's screen.
#include <cstdint>
#include <string_view>

#include "hosts/core/host_font.h"

namespace host {

// Draws text (letters, shown in lower case, digits, spaces, ". - _ / : ~" and "…") centred on
// line y of a 320x200 RGB frame; `backed` puts a black band behind it.
void draw_caption(Frame& frame, std::string_view text, int y, uint32_t rgb, bool backed = false);

// Where that band stands, in pixels of the picture (it may reach past the picture's edges).
OskRect caption_band(std::string_view text, int y);

// A notice for the player (the window's and the page's alike): over the picture's foot, in white.
inline constexpr int notice_y = 186;
inline constexpr uint32_t notice_rgb = 0xFFFFFF;

}  // namespace host
