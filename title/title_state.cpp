// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_state.h"

namespace title {

namespace {
TitleState g_state;
}

TitleState& title_state() {
    return g_state;
}
void reset_title_state() {
    g_state = TitleState{};
}

}  // namespace title
