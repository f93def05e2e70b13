// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/web/web_replays.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <filesystem>

extern "C" {
// The page's side (library_snapfit.js).
void snapfit_replay_made(const char* path);
int snapfit_replays_done();
int snapfit_watch_file(char* path, int size);
}

namespace host {

namespace {
// The game's replay as it ended, until the page has taken it.
constexpr const char* made_folder = "/replay-made";
}  // namespace

bool hand_replay_to_page(const std::string& name, const std::string& text) {
    const std::string path = std::string(made_folder) + "/" + name;
    std::error_code ec;
    // With the error code passed in, a folder that can't be made doesn't throw; the failed open
    // below reports it.
    std::filesystem::create_directories(made_folder, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty text counts as whole, since 0 bytes written equals its size.
    const bool whole = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close comes before the test of whole, so a short write still closes the file, and a
    // failed close also counts as failure.
    if (f == nullptr || std::fclose(f) != 0 || !whole) {
        std::fprintf(stderr, "snapfit: the game's replay could not be made\n");
        return false;
    }
    snapfit_replay_made(path.c_str());
    while (snapfit_replays_done() == 0) emscripten_sleep(2);
    return true;
}

std::optional<std::string> replay_to_watch() {
    std::array<char, 512> path{};
    // Zero means the page asks for no replay; otherwise the path is read up to its first NUL.
    if (snapfit_watch_file(path.data(), static_cast<int>(path.size())) == 0) return std::nullopt;
    return std::string(path.data());
}

}  // namespace host
