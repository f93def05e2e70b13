// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/input_state.h"

namespace lib {

namespace {
InputState g_input;
}

InputState& input_state() {
    return g_input;
}
void reset_input_state() {
    g_input = InputState{};
}

}  // namespace lib
