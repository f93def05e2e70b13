// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/shared_files.h"

#include <map>

namespace pc {

namespace {

// Built on the first call, so static initialisers elsewhere can use it in any order.
std::map<std::string, std::string>& shared() {
    static std::map<std::string, std::string> files;
    return files;
}

}  // namespace

void share_file(const std::string& name, const std::string& path) {
    shared()[name] = path;
}

void unshare_files() {
    shared().clear();
}

// The pointer leads into the map: unshare_files() invalidates it, and sharing the name again
// changes the string behind it.
const std::string* shared_file(const std::string& name) {
    const auto it = shared().find(name);
    return it == shared().end() ? nullptr : &it->second;
}

}  // namespace pc
