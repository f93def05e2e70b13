// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The player's folder, ${XDG_DATA_HOME:-~/.local/share}/snapfit, where the scores, the
// screenshots and the gamepad mappings live.
#include <string>

namespace host {

// A folder of a base folder of the XDG rules: ${XDG_..._HOME:-~/fallback}/name, such as
// ${XDG_DATA_HOME:-~/.local/share}/snapfit. A relative or empty XDG variable is ignored; nullptr
// is an unset variable. Empty when neither variable gives a folder.
std::string xdg_folder(const char* xdg_home, const char* home, const char* fallback, const std::string& name);
// The data folder named snapfit.
std::string player_folder(const char* xdg_data_home, const char* home);
// The same from the environment, as an absolute path; or the one kept below.
std::string player_folder();
// Fixes the folder player_folder() gives for the rest of the run. The launcher works it out
// once, before it moves into the folder it plays in, where a relative HOME would name another.
void keep_player_folder(std::string absolute);

}  // namespace host
