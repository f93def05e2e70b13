#pragma once
#include <cstdint>
#include <string>

namespace host {

// Writes an 8-bit RGB PNG. Returns false with a message in error.
bool write_png_rgb(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error);

}  // namespace host
