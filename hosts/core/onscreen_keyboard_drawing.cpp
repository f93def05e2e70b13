// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The on-screen keyboard over the host's copy of the picture: a dark panel of keys (or its one
// row), the highlighted one lit, caps lit while on; or, while it is shut, the small button that
// opens it.
#include <algorithm>

#include "hosts/core/host_font.h"
#include "hosts/core/onscreen_keyboard.h"

namespace host {

namespace {

constexpr uint32_t panel_rgb = 0x101018;
constexpr uint32_t key_rgb = 0x383848;
constexpr uint32_t lit_rgb = 0xFFFF55;
constexpr uint32_t caps_rgb = 0x55AAFF;
constexpr uint32_t label_rgb = 0xFFFFFF;
constexpr uint32_t lit_label_rgb = 0x000000;

void label(Frame& f, std::string_view text, const OskRect& r, uint32_t rgb) {
    draw_text(f, text, r.x + (r.w - text_width(text.size())) / 2, r.y + (r.h - glyph_h) / 2, rgb);
}

}  // namespace

void draw_onscreen_keyboard(const OnscreenKeyboard& osk, Frame& rgb) {
    if (!osk.is_open()) {
        if (osk.last_input() != InputSource::pointer) return;
        const OskRect b = OnscreenKeyboard::button_rect();
        fill(rgb, b, panel_rgb);
        fill(rgb, OskRect{b.x + 1, b.y + 1, b.w - 2, b.h - 2}, key_rgb);
        label(rgb, "kbd", b, label_rgb);
        return;
    }
    fill(rgb, osk.area(), panel_rgb);
    const auto keys = osk.shown_keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const OskRect r = osk.key_rect(i);
        const OskRect face{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
        const bool lit = i == osk.highlighted();
        const bool caps_on = keys[i].action == OskKey::Action::caps && osk.caps();
        fill(rgb, face, lit ? lit_rgb : caps_on ? caps_rgb : key_rgb);
        label(rgb, keys[i].label, face, lit || caps_on ? lit_label_rgb : label_rgb);
    }
}

}  // namespace host
