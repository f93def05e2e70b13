// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/cga_colours.h"

namespace pc {

bool shows_graphics(uint8_t mode, uint8_t mode_control) {
    // The mode number alone is not enough: bit 08h enables the video and bit 02h selects graphics,
    // so mode 4 with control 0Ah shows a picture and with 02h is blank.
    return (mode == 4 || mode == 5 || mode == 6) && (mode_control & 0x08) != 0 && (mode_control & 0x02) != 0;
}

std::array<uint8_t, 4> screen_colour_numbers(uint8_t mode_control, uint8_t colour_select) {
    // Brightens values 1-3 only; value 0 carries its own intensity in its four bits. With control
    // 0Ah and select 30h the result is 0, 11, 13, 15.
    const uint8_t bright = (colour_select & 0x10) ? 8 : 0;
    std::array<uint8_t, 4> c{};
    c[0] = colour_select & 0x0F;
    // Tested first, so this bit overrides the palette choice in bit 20h.
    if (mode_control & 0x04) {  // black-and-white bit: cyan, red, light grey
        c[1] = 3;
        c[2] = 4;
        c[3] = 7;
    } else if (colour_select & 0x20) {  // cyan, magenta, light grey
        c[1] = 3;
        c[2] = 5;
        c[3] = 7;
    } else {  // green, red, brown
        c[1] = 2;
        c[2] = 4;
        c[3] = 6;
    }
    // The base numbers are all below 8, so the OR adds exactly 8.
    for (int i = 1; i < 4; ++i) c[i] = static_cast<uint8_t>(c[i] | bright);
    return c;
}

// ScreenState holds the video memory by value, so later writes to the machine do not alter the
// result.
ScreenState screen_state(const Machine& m) {
    return ScreenState{m.video(), m.video_mode(), m.mode_control_port(), m.colour_select_port()};
}

void render_rgb(const Machine& m, std::array<uint8_t, 320 * 200 * 3>& out) {
    render_rgb(screen_state(m), out);
}

std::array<uint32_t, 4> screen_rgb(const ScreenState& s) {
    std::array<uint32_t, 4> rgb{};
    if (!shows_graphics(s.mode, s.mode_control)) return rgb;
    const auto numbers = screen_colour_numbers(s.mode_control, s.colour_select);
    for (int i = 0; i < 4; ++i) rgb[i] = cga_rgb[numbers[i]];
    return rgb;
}

void render_rgb(const ScreenState& s, std::array<uint8_t, 320 * 200 * 3>& out) {
    if (!shows_graphics(s.mode, s.mode_control)) {
        // The caller's buffer may still hold an earlier picture, so it is cleared.
        out.fill(0);
        return;
    }
    const auto rgb = screen_rgb(s);
    size_t o = 0;
    for (int y = 0; y < 200; ++y) {
        // Row 3, for example, starts at 8192 + 80 = 8272.
        const uint8_t* row = &s.video[video_row(y)];
        for (int x = 0; x < 320; ++x) {
            const uint32_t c = rgb[pixel_value(row, x)];
            // Red, green, blue; o ends at 192000, the size of out.
            out[o++] = static_cast<uint8_t>(c >> 16);
            out[o++] = static_cast<uint8_t>(c >> 8);
            out[o++] = static_cast<uint8_t>(c);
        }
    }
}

}  // namespace pc
