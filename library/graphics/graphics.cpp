// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/graphics/graphics.h"

namespace lib {

void reset_graphics() {
    reset_screen_registers();
    reset_line_style();
    reset_text_style();
}

}  // namespace lib
