// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Tells the host where the program waits for typed input, for as long as this object lives, so
// that a host with an on-screen keyboard can offer it there. It changes nothing the program or
// a recording can see.
#include <cstdint>

namespace lib {

class FieldHint {
  public:
    // A field at byte column x and line y, `chars` characters of the 8x8 font wide and `lines`
    // lines high; first_key is the key a player most likely types first. go_on: the one key
    // that goes on from a screen that waits for nothing else (0 for a field that takes typing).
    FieldHint(int16_t x, int16_t y, int16_t chars, int16_t lines, char first_key, char go_on = 0);
    ~FieldHint();
    FieldHint(const FieldHint&) = delete;
    FieldHint& operator=(const FieldHint&) = delete;
};

}  // namespace lib
