// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Video memory, the BIOS mode set and the CGA registers.
#include "pc/machine.h"

namespace pc {

namespace {
// Once the palette log is this long, each new entry pushes out the oldest.
constexpr size_t palette_log_cap = 256;
}  // namespace

void Machine::bios_set_mode(uint8_t mode) {
    charge(Cost::mode_set);
    video_mode_ = mode;
    // Modes outside 4 to 6 leave the old contents of video memory in place.
    if (mode == 4 || mode == 5 || mode == 6) vram_.fill(0);
    // The BIOS programs the CGA registers for the new mode; the program's own copies stay as they are.
    switch (mode) {
        case 0:
            port_3d8_ = 0x2C;
            break;
        case 1:
            port_3d8_ = 0x28;
            break;
        case 2:
            port_3d8_ = 0x2D;
            break;
        case 3:
            port_3d8_ = 0x29;
            break;
        case 4:
            port_3d8_ = 0x2A;
            break;
        case 5:
            port_3d8_ = 0x2E;
            break;
        case 6:
            port_3d8_ = 0x1E;
            break;
        // An unlisted mode keeps the previous 3D8h value, though 3D9h is still set below.
        default:
            break;
    }
    port_3d9_ = (mode == 6) ? 0x3F : 0x30;
    video_touched();
}

void Machine::bios_set_palette_register(uint8_t reg, uint8_t value) {
    // The register number wraps at 16 and the value keeps its low six bits, but the log takes both
    // as passed: register 17 with 7Fh stores 3Fh in register 1 and logs 17 and 7Fh.
    palette_regs_[reg & 15] = value & 63;
    if (palette_log_.size() >= palette_log_cap) palette_log_.erase(palette_log_.begin());
    palette_log_.push_back({reg, value});
}

void Machine::vram_write(uint16_t offset, const uint8_t* src, size_t n) {
    charge(Cost::vram_byte, static_cast<uint32_t>(n));
    // The index wraps for each byte, so a run past the end of video memory goes on at its start.
    // The caller's src must hold n bytes.
    for (size_t i = 0; i < n; ++i) vram_[(offset + i) % video_size] = src[i];
    video_touched();
}

void Machine::vram_read(uint16_t offset, uint8_t* dst, size_t n) {
    charge(Cost::vram_byte, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) dst[i] = vram_[(offset + i) % video_size];
}

uint8_t Machine::vram_byte(uint16_t offset) {
    charge(Cost::vram_byte);
    return vram_[offset % video_size];
}

void Machine::vram_set_byte(uint16_t offset, uint8_t value) {
    charge(Cost::vram_byte);
    vram_[offset % video_size] = value;
    video_touched();
}

void Machine::vram_set_word(uint16_t offset, uint16_t value) {
    charge(Cost::vram_byte, 2);
    // Low byte first, as on the 8086. The two addresses wrap separately, so a word at video_size -
    // 1 puts its high byte at offset 0.
    vram_[offset % video_size] = static_cast<uint8_t>(value & 0xFF);
    vram_[(offset + 1u) % video_size] = static_cast<uint8_t>(value >> 8);
    video_touched();
}

}  // namespace pc
