// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title program: its animations, menu and instruction pages.

namespace title {

void title_main();
[[noreturn]] void title_quit();
// Fresh library state, as at program start.
void reset_title();
// The program's entry: a fresh start, then title_main().
void start_title();

}  // namespace title
