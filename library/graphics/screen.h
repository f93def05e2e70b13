// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The screen: the CGA video buffer's line layout, the video mode, the colour registers, and
// the few ways drawing touches the buffer.
#include <array>
#include <cstdint>

namespace lib {

// Offset of each screen line in the video buffer: even lines in the first bank, odd lines
// 8,192 bytes further on.
inline constexpr std::array<uint16_t, 200> make_row_offsets() {
    std::array<uint16_t, 200> t{};
    for (int y = 0; y < 200; ++y) t[y] = static_cast<uint16_t>(8192 * (y % 2) + 80 * (y / 2));
    return t;
}
inline constexpr std::array<uint16_t, 200> row_offset = make_row_offsets();

// The program's copies of the two write-only CGA registers.
struct ScreenRegisters {
    uint8_t mode_control = 0x0A;
    uint8_t colour_select = 0x00;
};
ScreenRegisters& screen_registers();
void reset_screen_registers();

void set_video_mode(int16_t mode);
void set_cga_palette(int16_t n);
void set_background(uint16_t colour);
void set_palette_register(uint8_t reg, uint8_t value);
void set_palette_registers(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3);
void graphics_setup();

// Screen access. Offsets into the video buffer; nothing is checked.
void screen_put(uint16_t offset, const uint8_t* src, uint16_t n);
void screen_get(uint16_t offset, uint8_t* dst, uint16_t n);
uint8_t screen_read_byte(uint16_t offset);
void screen_write_byte(uint16_t offset, uint8_t value);
void screen_write_word(uint16_t offset, uint16_t value);

}  // namespace lib
