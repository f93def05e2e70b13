#pragma once
// The player's replays: every game a person played, kept in the player's folder as a key script
// that replays that game alone, with a header a person can read that says what the game showed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/program.h"

namespace launcher {

// What a replay's header says.
struct ReplayHeader {
    std::string date;     // "2026-12-22 11:30:05", local time
    std::string version;  // of the snapfit that played it
    std::vector<std::string> players;
    int level = 0;
    std::vector<std::string> matches;  // one line a match, as match_lines() writes them
};

// One line a match: "match 1: Pat 3180, Kim 2900; You finished the game the fastest!; winner Pat;
// 2:31.437". A match's length runs from the game's start, or the result before it, to its result,
// to the millisecond: a replay that plays any differently shows in it.
std::vector<std::string> match_lines(const std::vector<pc::MatchReport>& matches);

// Whether a person played in any of the matches (the demonstration alone is not kept).
bool has_person(const std::vector<pc::MatchReport>& matches);

// The whole replay file for a game run: the header, then its script.
std::string replay_text(const std::string& date, const pc::ProgramEnd& game);

// "20261222-113005-Pat-Kim.keys": the date and the players, in characters safe in any file name.
std::string replay_file_name(const std::string& date, const std::vector<pc::MatchReport>& matches);

// Reads the header of a replay file; false with a message when the file is not a replay.
bool read_replay_header(const std::filesystem::path& file, ReplayHeader& out, std::string& error);

// A score that stands on the high-score table.
struct TablePlace {
    std::string name;
    uint16_t score = 0;
};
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

    // Writes a new replay, whole or not at all, then brings "places" up to date with the
    // table and removes what is no longer kept. Returns the replay's path, or empty with a
    // message.
    std::filesystem::path keep(const std::string& date, const pc::ProgramEnd& game, std::string& error);

    // The replays, newest first.
    std::vector<std::filesystem::path> list() const;
    // The replay of place n (1 to 10) on the table, or empty.
    std::filesystem::path of_place(int n) const;

    // Matches the table's places to replays and removes the replays no longer kept.
    bool tidy(std::string& error);

  private:
    std::filesystem::path path_;
    std::filesystem::path table_;
};

}  // namespace launcher
