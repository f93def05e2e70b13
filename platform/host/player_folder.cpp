/*
 * Builds the player's folder path from environment values, preferring an absolute XDG_DATA_HOME to
 * HOME; it only forms the string and creates nothing.
 */
#include "platform/host/player_folder.h"

#include <cstdlib>

namespace pc {

std::string player_folder(const char* xdg_data_home, const char* home) {
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/snapfit";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/snapfit";
    return {};
}

std::string player_folder() {
    return player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace pc
