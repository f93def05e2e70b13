#pragma once
// The player's folder, ${XDG_DATA_HOME:-~/.local/share}/snapfit, where the scores, the
// screenshots and the gamepad mappings live.
#include <string>

namespace pc {

// A relative or empty XDG_DATA_HOME is ignored. nullptr is an unset variable. Empty when
// neither variable gives a folder.
std::string player_folder(const char* xdg_data_home, const char* home);
// The same from the environment.
std::string player_folder();

}  // namespace pc
