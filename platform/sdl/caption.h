#pragma once
// The host's own caption, drawn over the black text-mode screen while a program starts, so the
// window never looks frozen during the calibration. It is never part of the PC's screen.
#include <array>
#include <cstdint>
#include <string_view>

namespace host {

using Frame = std::array<uint8_t, 320 * 200 * 3>;

// Draws text (lower-case letters, spaces, '.' and "…") centred on line y of a 320x200 RGB frame.
void draw_caption(Frame& frame, std::string_view text, int y, uint32_t rgb);

}  // namespace host
