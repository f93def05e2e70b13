// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/sdl_library.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/core/player_folder.h"
#include "hosts/window/gamepad.h"

namespace host {

SdlLibrary::SdlLibrary(const char* program) {
    // The host's own SIGINT and SIGTERM handlers ask the program to close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window belongs to the desktop entry (StartupWMClass=snapfit), whichever of the
    // executables opened it. A class the user set in the environment is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", "snapfit", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "snapfit", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Snapfit");
    ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!ok_) return;
    // Without game controller support the port simply reads as "no stick".
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "%s: no gamepads: %s\n", program, SDL_GetError());
        return;
    }
    const std::string folder = player_folder();
    const std::string problem = folder.empty() ? std::string() : load_player_mappings(folder);
    if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
}

SdlLibrary::~SdlLibrary() {
    SDL_Quit();
}

}  // namespace host
