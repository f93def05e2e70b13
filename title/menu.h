// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title menu: "P" ends the program, "I" shows the instruction pages.
#include <cstdint>

namespace title {

// Draws s1, s2 and s3 one after another from (x, y), each in its own foreground pattern.
// TextStyle.foreground is left at fg3.
void draw_text_tricolour(int16_t x, int16_t y, uint16_t fg1, uint16_t fg2, uint16_t fg3, const char* s1,
                         const char* s2, const char* s3);
// Draws the menu and answers keys until "P" or "p"; then returns.
void menu();
// The buzz for a key that does nothing.
void refuse_key();

}  // namespace title
