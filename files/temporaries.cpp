// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "files/temporaries.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace files {

namespace {

// Makes temporaries with a random tail in the name, and later tells such names from others. Both
// functions share the prefixes and this tail length, so changing either leaves earlier leftovers
// unrecognised.
constexpr size_t pick_size = 6;

std::string_view prefix_of(TemporaryKind kind) {
    return kind == TemporaryKind::program ? ".snapfit-game." : ".snapfit-new.";
}

}  // namespace

int create_temporary(int folder, const std::string& prefix, std::string_view leaf, TemporaryKind kind,
                     int flags, mode_t mode, std::string& made, int& error_number) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char pick[pick_size];
        if (::getentropy(pick, sizeof pick) != 0) {
            error_number = errno;
            return -1;
        }
        std::string path = prefix + std::string(prefix_of(kind)) + std::string(leaf) + ".";
        // The - 1 leaves out the string's closing NUL: byte 64 gives 64 % 62 = 2, a C.
        for (const unsigned char c : pick) path += letters[c % (sizeof letters - 1)];
        const int fd =
            ::openat(folder, path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            made = std::move(path);
            return fd;
        }
        // Only a name already taken earns another pick; any other error ends the attempts at once.
        if (errno != EEXIST) {
            error_number = errno;
            return -1;
        }
    }
    error_number = EEXIST;
    return -1;
}

bool is_temporary(std::string_view entry, TemporaryKind kind, std::string_view leaf) {
    const std::string_view prefix = prefix_of(kind);
    // The 2 is for a one-character name and the dot after it, so the subtractions below cannot
    // wrap.
    if (!entry.starts_with(prefix) || entry.size() < prefix.size() + pick_size + 2) return false;
    const std::string_view pick = entry.substr(entry.size() - pick_size);
    // Cut from both ends, so the name may hold dots: .snapfit-new.a.b.Ab3dE9 leaves 23 - 13 - 6 -
    // 1 = 3 characters, a.b.
    const std::string_view name = entry.substr(prefix.size(), entry.size() - prefix.size() - pick_size - 1);
    if (entry[entry.size() - pick_size - 1] != '.' || name.empty() || (!leaf.empty() && name != leaf))
        return false;
    return std::all_of(pick.begin(), pick.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace files
