// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tools/dbtool/build.h"

#include <sys/stat.h>

#include "art/art.h"
#include "library/resource/entries.h"

namespace dbtool {

namespace {
// An entry's position in the vector becomes its number in the file, so the order art/ delivers
// must agree with lib::entries.
DataFile from_entries(const std::vector<art::Entry>& entries, const std::string& file_name) {
    DataFile f;
    for (size_t n = 0; n < entries.size(); ++n)
        f.entries.push_back(stays_plain(file_name, n) ? plain_entry(entries[n]) : pack_entry(entries[n]));
    return f;
}
}  // namespace

bool stays_plain(const std::string& file_name, size_t n) {
    // Both name and number must match: an entry with the same number in the game data file is
    // still packed.
    return file_name == lib::entries::score_file &&
           (n == lib::entries::score_names || n == lib::entries::score_values);
}

DataFile game_data_from_art() {
    // The file name only decides which entries stay plain; nothing is written until
    // build_game_data saves the result.
    return from_entries(art::game_data_entries(), lib::entries::game_data_file);
}

DataFile score_file_from_art() {
    return from_entries(art::score_file_entries(), lib::entries::score_file);
}

bool build_game_data(const std::string& folder, std::string& error) {
    return save_file(folder + "/" + lib::entries::game_data_file, write_data_file(game_data_from_art()),
                     error);
}

bool build_score_file(const std::string& folder, bool& created, std::string& error) {
    const std::string path = folder + "/" + lib::entries::score_file;
    struct stat st {};
    created = false;
    // lstat does not follow links, so even a dangling symbolic link counts as present and is left
    // alone. That case returns true with created still false, so callers must read created to tell
    // it from a new file.
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (!create_file(path, write_data_file(score_file_from_art()), error)) return false;
    created = true;
    return true;
}

}  // namespace dbtool
