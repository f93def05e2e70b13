// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/current_folder.h"

#include <unistd.h>

#include <cstdlib>

namespace pc {

std::string current_folder() {
    // As long as the folder's path is: a folder may lie deeper than any fixed buffer.
    char* path = ::getcwd(nullptr, 0);
    if (path == nullptr) return "(the current folder)";
    std::string folder(path);
    std::free(path);
    return folder;
}

}  // namespace pc
