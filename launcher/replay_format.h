// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A replay file and what goes with it, apart from where it is kept: the header a person can read,
// the file's name, the score table's places and which replay each place keeps. The desktop's
// replays folder and the page's storage both keep replays through these.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/core/program.h"

namespace launcher {

inline constexpr const char* replay_suffix = ".keys";
inline constexpr const char* places_name = "places";

// What a replay's header says, as written (its lines' ends aside).
struct ReplayHeader {
    std::string date;     // "2026-12-22 11:30:05", local time
    std::string version;  // of the snapfit that played it
    std::vector<std::string> players;
    std::string level;                 // "1", "2" or "3" in a header the game wrote
    std::vector<std::string> matches;  // one line a match, as match_lines() writes them
};

// A header is the replay's first line and the "# " lines after it, up to the first other line;
// a longer one is no replay's.
inline constexpr size_t max_header_bytes = 65536;
// The largest replay a hall takes: a whole evening of play is a fraction of it.
inline constexpr size_t max_replay_bytes = 1024 * 1024;

// The local time now, as a replay's header and name give it.
std::string replay_date_now();

// One line a match: "match 1: Pat 3180, Kim 2900; You finished the game the fastest!; winner Pat;
// 2:31.437". A match's length runs from the game's start, or the result before it, to its result,
// to the millisecond: a replay that plays any differently shows in it.
std::vector<std::string> match_lines(const std::vector<pc::MatchReport>& matches);

// A match's length as a header says it: "2:31.437".
std::string length_text(uint64_t ms);

// Whether a person played in any of the matches (the demonstration alone is not kept).
bool has_person(const std::vector<pc::MatchReport>& matches);

// The whole replay file for a game run: the header, then its script.
std::string replay_text(const std::string& date, const host::ProgramEnd& game);

// "20261222-113005-Pat-Kim.keys": the date and the players, in characters safe in any file name.
std::string replay_file_name(const std::string& date, const std::vector<pc::MatchReport>& matches);
// The name a replay takes when `name` is taken already: "...-Pat-2.keys" for n = 2.
std::string numbered_replay_name(const std::string& name, int n);

// Reads the header of a replay from `in` (its first max_header_bytes + 1 bytes at most), or from
// the replay's text; false with a message naming `file` when it is not a replay. A line may end
// in "\n" or "\r\n".
bool read_replay_header(std::istream& in, const std::string& file, ReplayHeader& out, std::string& error);
bool read_replay_header(std::string_view text, const std::string& file, ReplayHeader& out,
                        std::string& error);
// The same from a file: a regular file only, never waited on.
bool read_replay_header(const std::filesystem::path& file, ReplayHeader& out, std::string& error);

// The players as a header's "players" line gives them: "Pat, Kim".
std::string players_text(const std::vector<std::string>& players);

// The UTF-8 sequence that starts at text[at] (no overlong form, no surrogate, nothing past
// U+10FFFF): its length in bytes, its code point in code; 0 when no sequence starts there.
size_t utf8_at(std::string_view text, size_t at, uint32_t& code);

// text as a JSON string, quotes and all. Bytes that are not UTF-8 become U+FFFD, so that the
// result is valid JSON whatever text holds; everything but printable ASCII is escaped.
std::string json_string(std::string_view text);

// The replay files in `folder`, newest first (their names start with their date): the regular
// files named with replay_suffix, leaving out hidden ones (a temporary being written).
std::vector<std::string> replay_names_in(const std::filesystem::path& folder);
// The headers of those of `names` in `folder` that read as replays, in the order of `names`.
std::vector<std::pair<std::string, ReplayHeader>> replay_headers_of(const std::filesystem::path& folder,
                                                                    const std::vector<std::string>& names);

// A score that stands on the high-score table.
struct TablePlace {
    std::string name;
    uint16_t score = 0;
};
// The table of a QOB_ZANH.DB's bytes, best first, without its empty places; false when the bytes
// do not hold one.
bool score_table_of(const std::string& bytes, std::vector<TablePlace>& out);

// Which replay each place on the table keeps (1 to 10), as "places" holds it, a line each.
using Places = std::map<int, std::string>;
Places read_places(std::istream& in);
std::string places_text(const Places& places);

// The replays each place keeps: a place keeps the replay it had while that replay still holds its
// score; otherwise the newest replay that holds it. Each score a replay holds serves one place, so
// a two-player game's replay serves both players' places. `replays` are the candidates, newest
// first.
Places choose_places(const std::vector<TablePlace>& table,
                     const std::vector<std::pair<std::string, ReplayHeader>>& replays,
                     const Places& previous);

}  // namespace launcher
