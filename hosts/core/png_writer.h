// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
#include <cstdint>
#include <string>

#include "hosts/core/output_file.h"
#include "pc/cga_colours.h"

namespace host {

// Writes an 8-bit RGB PNG, whole or not at all. Returns false with a message in error.
bool write_png_rgb(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error);
// The same into a file already open, which it finishes.
bool write_png_rgb(OutputFile& out, const uint8_t* rgb, int width, int height, std::string& error);

// The PC's screen as a 320x200 PNG in its on-screen colours: a snapshot, or the window's screenshot.
bool write_screen_png(const std::string& path, const pc::ScreenState& screen, std::string& error);
bool write_screen_png(OutputFile& out, const pc::ScreenState& screen, std::string& error);

}  // namespace host
