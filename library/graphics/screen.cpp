// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/screen.h"

#include "pc/machine.h"

namespace lib {

namespace {
ScreenRegisters g_registers;
}

ScreenRegisters& screen_registers() {
    return g_registers;
}
// Resets the copies only; the ports keep their values until the next palette or background call
// writes them.
void reset_screen_registers() {
    g_registers = ScreenRegisters{};
}

void set_video_mode(int16_t mode) {
    pc::machine().bios_set_mode(static_cast<uint8_t>(mode));
}

// n from 0 to 2 picks a palette with bit 0x10 clear, 3 to 5 the same three with it set. n = 4
// becomes 1, so 0x10 is set and 0x20 cleared.
void set_cga_palette(int16_t n) {
    ScreenRegisters& r = g_registers;
    // Clearing the old choice first stops it leaking into the new one; the low four bits, the
    // background, survive.
    r.colour_select &= static_cast<uint8_t>(~0x10);
    r.mode_control &= static_cast<uint8_t>(~0x04);
    if (n > 2) {
        n = static_cast<int16_t>(n - 3);
        r.colour_select |= 0x10;
    }
    if (n == 1)
        r.colour_select &= static_cast<uint8_t>(~0x20);
    else
        r.colour_select |= 0x20;
    pc::machine().port_out(0x3D9, r.colour_select);
    // Only 2 and 5 get here as 2. Every other choice writes the register with bit 0x04 clear,
    // which undoes an earlier 2 or 5.
    if (n == 2) r.mode_control |= 0x04;
    pc::machine().port_out(0x3D8, r.mode_control);
}

void set_background(uint16_t colour) {
    ScreenRegisters& r = g_registers;
    // Keeps the palette bits in the upper half, so background and palette can be set in either
    // order.
    r.colour_select = static_cast<uint8_t>((r.colour_select & 0xF0) | (colour & 0x0F));
    pc::machine().port_out(0x3D9, r.colour_select);
}

void set_palette_register(uint8_t reg, uint8_t value) {
    pc::machine().bios_set_palette_register(reg, value);
}

void set_palette_registers(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3) {
    set_palette_register(0, r0);
    set_palette_register(1, r1);
    set_palette_register(2, r2);
    set_palette_register(3, r3);
}

void graphics_setup() {
    // The mode comes first because a BIOS mode set reloads the colour settings that the following
    // calls establish. Starting from the default copies, port 0x3D9 then receives 0x10 and after
    // it 0x11.
    set_video_mode(4);
    set_cga_palette(4);
    set_background(1);
    set_palette_registers(1, 2, 4, 22);
}

void screen_put(uint16_t offset, const uint8_t* src, uint16_t n) {
    pc::machine().vram_write(offset, src, n);
}
void screen_get(uint16_t offset, uint8_t* dst, uint16_t n) {
    pc::machine().vram_read(offset, dst, n);
}
uint8_t screen_read_byte(uint16_t offset) {
    return pc::machine().vram_byte(offset);
}
void screen_write_byte(uint16_t offset, uint8_t value) {
    pc::machine().vram_set_byte(offset, value);
}
void screen_write_word(uint16_t offset, uint16_t value) {
    pc::machine().vram_set_word(offset, value);
}

}  // namespace lib
