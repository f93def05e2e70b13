// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/caption.h"

#include <algorithm>
#include <string>

namespace host {

void draw_caption(Frame& frame, std::string_view text, int y, uint32_t rgb, bool backed) {
    // "…" arrives as its three UTF-8 bytes.
    std::string cells;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "\xE2\x80\xA6") {
            cells += '\x01';
            i += 2;
        } else {
            cells += text[i];
        }
    }
    const int width = text_width(cells.size());
    const int x0 = (320 - width) / 2;
    if (backed) {
        // A black band behind the text, so that it reads over any picture.
        for (int py = std::max(0, y - 2); py < std::min(200, y + glyph_h + 2); ++py)
            for (int px = std::max(0, x0 - 3); px < std::min(320, x0 + width + 3); ++px) {
                const size_t o = (static_cast<size_t>(py) * 320 + static_cast<size_t>(px)) * 3;
                frame[o] = frame[o + 1] = frame[o + 2] = 0;
            }
    }
    draw_text(frame, cells, x0, y, rgb);
}

}  // namespace host
