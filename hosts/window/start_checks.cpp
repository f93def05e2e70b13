// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/start_checks.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace host {

namespace {
// Start-up checks that lean on the environment as well as on SDL and the file system. A variable
// set to an empty string counts as unset here, for the driver choice and the message box alike.
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}
}  // namespace

bool check_display(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL names no driver until its video subsystem is up, and that case passes without a message.
    if (driver == nullptr || set("SDL_VIDEODRIVER")) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    error =
        "no display: neither DISPLAY nor WAYLAND_DISPLAY names one that opens; to play without a window, use "
        "--headless";
    return false;
}

void show_error_box(const std::string& message) {
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Snapfit", message.c_str(), nullptr);
}

std::string folder_notice(const std::string& folder) {
    // The effective IDs, as the files are opened with them.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0) return {};
    // Any failure of the check ends here, a folder that does not exist included.
    return "read-only folder: scores are not saved";
}

}  // namespace host
