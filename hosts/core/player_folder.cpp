// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/player_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host {

std::string xdg_folder(const char* xdg_home, const char* home, const char* fallback,
                       const std::string& name) {
    // The leading slash decides it: a relative value fails here and so does an empty one, whose
    // first character is the terminator.
    if (xdg_home != nullptr && xdg_home[0] == '/') return std::string(xdg_home) + "/" + name;
    // HOME need not be absolute: "h" gives "h/.local/share/snapfit", which player_folder() then
    // resolves.
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/" + fallback + "/" + name;
    return {};
}

std::string player_folder(const char* xdg_data_home, const char* home) {
    return xdg_folder(xdg_data_home, home, ".local/share", "snapfit");
}

namespace {
std::string g_kept;
}  // namespace

std::string player_folder() {
    if (!g_kept.empty()) return g_kept;
    std::string folder = player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // An empty result stays empty, so the caller can still tell that neither variable gave a
    // folder.
    if (folder.empty() || folder[0] == '/') return folder;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    // Dots are folded in the text alone, without following links; on an error the relative path is
    // returned.
    return ec ? folder : absolute.lexically_normal().string();
}

void keep_player_folder(std::string absolute) {
    g_kept = std::move(absolute);
}

}  // namespace host
