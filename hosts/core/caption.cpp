// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/caption.h"

#include <algorithm>
#include <string>

namespace host {

namespace {

// "…" arrives as its three UTF-8 bytes; the font has it in one cell.
std::string cells_of(std::string_view text) {
    std::string cells;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "\xE2\x80\xA6") {
            cells += '\x01';
            i += 2;
        } else {
            cells += text[i];
        }
    }
    return cells;
}

}  // namespace

OskRect caption_band(std::string_view text, int y) {
    const int width = text_width(cells_of(text).size());
    return OskRect{(320 - width) / 2 - 3, y - 2, width + 6, glyph_h + 4};
}

void draw_caption(Frame& frame, std::string_view text, int y, uint32_t rgb, bool backed) {
    const std::string cells = cells_of(text);
    const int x0 = (320 - text_width(cells.size())) / 2;
    if (backed) {
        // A black band behind the text, so that it reads over any picture.
        fill(frame, caption_band(text, y), 0);
    }
    draw_text(frame, cells, x0, y, rgb);
}

}  // namespace host
