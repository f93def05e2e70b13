// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/current_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "pc/shared_files.h"

namespace pc {

std::string current_folder() {
    // As long as the folder's path is: a folder may lie deeper than any fixed buffer.
    char* path = ::getcwd(nullptr, 0);
    if (path == nullptr) return "(the current folder)";
    std::string folder(path);
    std::free(path);
    return folder;
}

std::string folder_of(const std::string& name) {
    if (const std::string* shared = shared_file(name))
        return std::filesystem::path(*shared).parent_path().string();
    return current_folder();
}

}  // namespace pc
