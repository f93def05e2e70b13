// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Bitmap entries as indexed 4-colour PNGs, four pixels to a bitmap byte, in the colours the
// game sets (0 blue, 1 light green, 2 light red, 3 yellow).
#include <string>

#include "tools/dbtool/data_file.h"

namespace dbtool {

// Whether bytes hold one bitmap: a 6-byte header whose width x height is its size, then
// exactly that many pixel bytes.
bool is_bitmap(const Bytes& bytes);

bool export_png(const Bytes& bitmap, const std::string& path, std::string& error);
// A square RGBA icon of side pixels, drawn by draw_icon (icon_art.h).
bool export_icon(const Bytes& bitmap, uint32_t side, const std::string& path, std::string& error);
// The same icon as a C++ header (namespace icon: side, rgba), for a program to build in.
bool export_icon_header(const Bytes& bitmap, uint32_t side, const std::string& path, std::string& error);
// Reads an indexed PNG whose pixels all use colours 0-3 and whose width is a multiple of 4.
bool import_png(const std::string& path, Bytes& bitmap, std::string& error);
// The same from the PNG file's bytes.
bool decode_png(const Bytes& png, Bytes& bitmap, std::string& error);

}  // namespace dbtool
