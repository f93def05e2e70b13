// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/field_hint.h"

#include "pc/machine.h"

namespace lib {

FieldHint::FieldHint(int16_t x, int16_t y, int16_t chars, int16_t lines, char first_key, char go_on) {
    // A character of the font is two bytes, eight pixels, wide.
    pc::machine().show_field(pc::TypedField{static_cast<int16_t>(x * 4), y, static_cast<int16_t>(chars * 8),
                                            lines, first_key, go_on});
}

FieldHint::~FieldHint() {
    pc::machine().field_done();
}

}  // namespace lib
