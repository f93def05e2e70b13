// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// What a launcher does with the player's folder before its session, and nothing else: the command
// that bench/folder_race.sh starts in pairs when it measures the folder set-up alone.
#include <cstdio>
#include <string>

#include "launcher/user_folder.h"

int main() {
    std::filesystem::path folder;
    launcher::InstallPaths install;
    std::string error;
    if (!launcher::player_folder(folder, error) || !launcher::find_install(install, error) ||
        !launcher::prepare_user_folder(folder, install, error)) {
        std::fprintf(stderr, "snapfit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
