// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// F12: the PC's screen as a 320x200 PNG, as --snap makes it, into the player's screenshots
// folder under a name stamped with the local time.
#include <ctime>
#include <string>

#include "pc/cga_colours.h"

namespace host {

// "snapfit-YYYYMMDD-HHMMSS.png", with "-2", "-3" ... before ".png" for the n-th in a second.
std::string screenshot_name(std::time_t when, int n = 1);

// Makes the folder if need be and writes a file that is not there yet; its path in `path`.
bool save_screenshot(const pc::ScreenState& screen, const std::string& folder, std::time_t when,
                     std::string& path, std::string& error);

}  // namespace host
