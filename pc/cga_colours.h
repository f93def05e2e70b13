// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What the monitor shows: the four on-screen colours that the CGA registers select, and the
// whole screen as RGB. Shared by the window and the PNG snapshots.
#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// The standard 16-colour CGA table, 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> cga_rgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Whether the screen shows a graphics picture (mode 4, 5 or 6 with video enabled).
bool shows_graphics(uint8_t mode, uint8_t mode_control);

// The CGA colour numbers of pixel values 0-3 for the mode-control and colour-select values.
std::array<uint8_t, 4> screen_colour_numbers(uint8_t mode_control, uint8_t colour_select);

// Everything the picture shows: the video memory, the mode and the two CGA registers.
struct ScreenState {
    std::array<uint8_t, video_size> video{};
    uint8_t mode = 2;
    uint8_t mode_control = 0;
    uint8_t colour_select = 0;
    bool operator==(const ScreenState&) const = default;
};
ScreenState screen_state(const Machine& m);

// The colours of pixel values 0-3, 0xRRGGBB, as the screen shows them (all black in text mode
// and on a blanked screen).
std::array<uint32_t, 4> screen_rgb(const ScreenState& s);

// Where row y (0-199) of the picture starts in the video memory: 80 bytes, four pixels a byte,
// the even rows in the first bank and the odd ones in the second.
constexpr size_t video_row(int y) {
    return static_cast<size_t>(y & 1) * 8192 + static_cast<size_t>(y >> 1) * 80;
}
inline unsigned pixel_value(const uint8_t* row, int x) {
    return (row[x / 4] >> (6 - 2 * (x & 3))) & 3;
}

// The screen as 320x200 RGB triples (text mode and a blanked screen are black).
void render_rgb(const Machine& m, std::array<uint8_t, 320 * 200 * 3>& out);
void render_rgb(const ScreenState& s, std::array<uint8_t, 320 * 200 * 3>& out);

}  // namespace pc
