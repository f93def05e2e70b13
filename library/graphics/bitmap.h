// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A picture in the screen's byte format, kept as raw bytes (usually in the arena): three
// little-endian 16-bit words (width in bytes, height in lines, size in bytes), then the pixels
// row after row, four pixels a byte. The bytes may lie at any address, so the header is read
// byte by byte.
#include <cstdint>

namespace lib {

class Bitmap {
  public:
    Bitmap() = default;
    explicit Bitmap(uint8_t* data) : data_(data) {}

    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* data() const { return data_; }
    uint16_t width() const { return word(0); }
    uint16_t height() const { return word(2); }
    uint16_t size() const { return word(4); }
    void set_width(uint16_t v) { set_word(0, v); }
    void set_height(uint16_t v) { set_word(2, v); }
    void set_size(uint16_t v) { set_word(4, v); }
    uint8_t* pixels() const { return data_ + header_size; }

    static constexpr uint16_t header_size = 6;

  private:
    uint16_t word(int at) const { return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8)); }
    void set_word(int at, uint16_t v) {
        data_[at] = static_cast<uint8_t>(v & 0xFF);
        data_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    uint8_t* data_ = nullptr;
};

}  // namespace lib
