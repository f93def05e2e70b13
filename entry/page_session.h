// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The page's session as its tests' hooks (web_test_hooks.cpp, in the tests' page only) reach it.
#include "hosts/web/web_host.h"

namespace entry {

// The host of the session that runs, or null between sessions.
host::WebHost* page_host();
// The session stops at session time ms (see WebHost::hold_at); asked before a session starts,
// it holds that session from its start.
void hold_page_at(double ms);

}  // namespace entry
