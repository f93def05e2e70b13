// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
    uint32_t pixel(int x, int y) const {
        const size_t o = (static_cast<size_t>(y) * width + x) * 3;
        return (rgb[o] << 16) | (rgb[o + 1] << 8) | rgb[o + 2];
    }
};

// Reads any PNG as 8-bit RGB; false when the file is missing or not a PNG.
bool read_png(const std::string& path, Image& out);

std::string read_file_bytes(const std::string& path);

}  // namespace testing_support
