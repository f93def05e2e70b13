// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The player's replays: every game a person played, kept in the player's folder as a key script
// that replays that game alone, with a header a person can read that says what the game showed
// (its format: replay_format.h).
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/core/program.h"
#include "launcher/replay_format.h"

namespace launcher {

// The table of a QOB_ZANH.DB, best first, without its empty places; false with a message when the
// file cannot be read as one.
bool read_score_table(const std::filesystem::path& file, std::vector<TablePlace>& out, std::string& error);

// The replays folder, ${player's folder}/replays. It keeps the newest `keep_newest` replays and,
// always, the replay of every score on the table; "places" beside them says which replay goes
// with which place (the table's own file stays as it is).
class ReplayFolder {
  public:
    static constexpr size_t keep_newest = 100;

    explicit ReplayFolder(const std::filesystem::path& player_folder);
    const std::filesystem::path& path() const { return path_; }

    // Writes a new replay, whole or not at all, never over another file, then brings "places" up
    // to date with the table and, under the folder's lock, removes what is no longer kept.
    // Returns the replay's path, or empty with a message. What the player should hear of
    // although the replay is kept (a lock that could not be had) goes to note.
    std::filesystem::path keep(const std::string& date, const host::ProgramEnd& game, std::string& error,
                               std::string* note = nullptr);

    // The replays, newest first.
    std::vector<std::filesystem::path> list() const;
    // The replay of place n (1 to 10) on the table, or empty.
    std::filesystem::path of_place(int n) const;

    // Matches the table's places to replays and removes the replays no longer kept (only with
    // may_remove: the caller holds the folder's lock).
    bool tidy(std::string& error, bool may_remove);

  private:
    std::filesystem::path path_;
    std::filesystem::path table_;
};

}  // namespace launcher
