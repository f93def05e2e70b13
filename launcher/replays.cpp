// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "launcher/replays.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>

#include "files/regular_file.h"
#include "files/temporaries.h"
#include "launcher/durable_file.h"
#include "library/resource/entries.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

constexpr const char* lock_name = ".lock";

// A score file is a few hundred bytes, "places" ten lines; anything far larger is neither.
constexpr size_t score_file_limit = 1 << 20;
constexpr size_t places_limit = 1 << 16;

// What "places" says: each place on the table and the name of its replay in the folder.
Places read_places_file(const fs::path& folder) {
    std::string text;
    int ignored = 0;
    if (!files::read_regular((folder / places_name).string(), text, ignored, places_limit)) return {};
    std::istringstream in(text);
    return read_places(in);
}

// Temporaries are made only under the folder's lock: with it held, any left are a killed launcher's.
void remove_dead_temporaries(const fs::path& folder) {
    remove_entries(folder, [](const std::string& entry) {
        return files::is_temporary(entry, files::TemporaryKind::replacement);
    });
}

}  // namespace

bool read_score_table(const fs::path& file, std::vector<TablePlace>& out, std::string& error) {
    std::string bytes;
    int error_number = 0;
    if (!files::read_regular(file.string(), bytes, error_number, score_file_limit) ||
        !score_table_of(bytes, out)) {
        error = "cannot read the score table in " + file.string();
        return false;
    }
    return true;
}

ReplayFolder::ReplayFolder(const fs::path& player_folder)
    : path_(player_folder / "replays"), table_(player_folder / lib::entries::score_file) {}

fs::path ReplayFolder::keep(const std::string& date, const host::ProgramEnd& game, std::string& error,
                            std::string* note) {
    if (::mkdir(path_.c_str(), 0755) != 0 && errno != EEXIST) {  // the player's folder is there already
        error = "cannot make " + path_.string() + ": " + std::strerror(errno);
        return {};
    }
    std::error_code ec;
    if (!fs::is_directory(path_, ec)) {
        error = "cannot make " + path_.string() + ": not a folder";
        return {};
    }
    // Held while a launcher changes the folder, so that what one removes is never another's.
    // Without it the replay is still kept, under a name no other file has, but nothing is removed.
    const FolderLock lock(path_, lock_name);
    if (lock.held()) {
        remove_dead_temporaries(path_);
    } else if (note != nullptr) {
        *note = lock.problem() + "; nothing is cleared from " + path_.string() + " until it can be";
    }
    const std::string base = replay_file_name(date, game.matches);
    const std::string text = replay_text(date, game);
    // Two games of the same second and players: the later one gets a number.
    std::string name = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        if (write_new_file_durably(path_, name, text, taken, error)) break;
        if (!taken || n > 1000) {
            if (error.empty())
                error = "cannot write " + (path_ / base).string() + ": every numbered name is taken";
            return {};
        }
        name = numbered_replay_name(base, n);
    }
    // The replay is kept; a table that cannot be read only leaves "places" as it was.
    std::string ignored;
    tidy(ignored, lock.held());
    return path_ / name;
}

std::vector<fs::path> ReplayFolder::list() const {
    std::vector<fs::path> out;
    for (const std::string& name : replay_names_in(path_)) out.push_back(path_ / name);
    return out;
}

fs::path ReplayFolder::of_place(int n) const {
    const Places places = read_places_file(path_);
    const auto it = places.find(n);
    return it == places.end() ? fs::path() : path_ / it->second;
}

bool ReplayFolder::tidy(std::string& error, bool may_remove) {
    std::vector<TablePlace> table;
    if (!read_score_table(table_, table, error)) return false;
    const std::vector<std::string> replays = replay_names_in(path_);
    const Places places = choose_places(table, replay_headers_of(path_, replays), read_places_file(path_));
    if (!write_file_durably(path_, places_name, places_text(places), error)) return false;
    std::set<std::string> used;
    for (const auto& [n, file] : places) used.insert(file);
    for (size_t i = keep_newest; may_remove && i < replays.size(); ++i)
        if (!used.count(replays[i])) ::unlink((path_ / replays[i]).c_str());
    return true;
}

}  // namespace launcher
