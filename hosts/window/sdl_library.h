// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// SDL itself, initialised with the hints the window needs for as long as this lives, and shut
// down again however the run ends.

namespace host {

class SdlLibrary {
  public:
    // program: the name that speaks in messages (gamepads that cannot be used).
    explicit SdlLibrary(const char* program);
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    // Whether the video subsystem came up (SDL_GetError() says why not).
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

}  // namespace host
