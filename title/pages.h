// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The fourteen instruction pages, turned with SPACE.

namespace title {

void show_pages();

}  // namespace title
