// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/pointer.h"

#include <SDL.h>

namespace host {

void PointerHider::moved(uint64_t now_ns) {
    started_ = true;
    moved_ns_ = now_ns;
    show(true);
}

void PointerHider::update(uint64_t now_ns, bool fullscreen) {
    if (!started_) {
        started_ = true;
        moved_ns_ = now_ns;
    }
    if (!fullscreen) {
        show(true);
        // Into full screen, the pointer gets its moment again before it hides.
        moved_ns_ = now_ns;
    } else if (now_ns - moved_ns_ >= still_ns) {
        show(false);
    }
}

void PointerHider::show(bool visible) {
    if (hidden_ == !visible) return;
    hidden_ = !visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace host
