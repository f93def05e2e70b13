// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "launcher/replay_format.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "files/regular_file.h"
#include "hosts/core/version.h"
#include "library/resource/container.h"
#include "library/resource/entries.h"

namespace launcher {

namespace {

// Turns a finished game into the text and name of a replay file, reads such headers back, and
// works out which replay belongs to each place of the high-score table. Writing and reading must
// agree: match_lines puts players and scores on a line through player_text, and scores_of_line
// takes them apart again when choose_places looks for a table score. score_table_of supplies that
// table from a data file's bytes; replay_names_in and replay_headers_of supply the candidates,
// newest first. The functions keep no state between calls.
constexpr const char* first_line = "# Snapfit replay";

std::string join(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : between) + parts[i];
    return out;
}

// The parts that join(parts, between) gives text of, empty ones too.
std::vector<std::string> split(std::string_view text, std::string_view between) {
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t next = text.find(between, at);
        parts.emplace_back(
            text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        // The last part is added before this test, even when it is empty, so an empty text gives
        // one empty part rather than no parts.
        if (next == std::string_view::npos) return parts;
        at = next + between.size();
    }
}

// The score stands last, after a space, because scores_of_line cuts an entry at its last space.
// For a computer player that cut leaves "(computer)", which is no number, so the entry is skipped
// there.
std::string player_text(const pc::MatchReport::Player& p) {
    return p.human ? p.name + " " + std::to_string(p.score) : p.name + " (computer)";
}

// The players and their scores of a header's match line.
std::vector<TablePlace> scores_of_line(const std::string& line) {
    std::vector<TablePlace> out;
    // In "match 1: Pat 3180, Kim 2900; ..." the text between the first ": " and the first ';' is
    // "Pat 3180, Kim 2900", which the loop cuts at its comma into Pat with 3180 and Kim with 2900.
    const size_t colon = line.find(": ");
    const size_t end = line.find(';');
    if (colon == std::string::npos || end == std::string::npos || end < colon) return out;
    std::stringstream players(line.substr(colon + 2, end - colon - 2));
    std::string entry;
    while (std::getline(players, entry, ',')) {
        if (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
        // The last space, so that a name with spaces in it stays whole.
        const size_t space = entry.rfind(' ');
        if (space == std::string::npos) continue;
        const std::string score = entry.substr(space + 1);
        // stoul throws on text without a number and on one out of range; digits only, and five at
        // most, rule out both.
        if (score.empty() || score.find_first_not_of("0123456789") != std::string::npos || score.size() > 5)
            continue;
        out.push_back({entry.substr(0, space), static_cast<uint16_t>(std::stoul(score))});
    }
    return out;
}

// Where a header holds a place's score: the n-th of all its players' scores (-1: nowhere), the
// first whose n is not in taken.
int score_in(const ReplayHeader& h, const TablePlace& place, const std::set<int>& taken) {
    // n runs on from line to line: with two scores on each line, those of the second match are 2
    // and 3. Only entries that scores_of_line gives are counted. choose_places stores the number,
    // so the counting must stay the same between calls.
    int n = 0;
    for (const std::string& line : h.matches)
        for (const TablePlace& s : scores_of_line(line)) {
            if (s.name == place.name && s.score == place.score && !taken.count(n)) return n;
            ++n;
        }
    return -1;
}

// Works byte by byte, so a slash or a space becomes one underscore and a character of several
// bytes may become several. Different names can therefore give the same result.
std::string file_safe(const std::string& name) {
    std::string out;
    for (const char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.empty() ? "_" : out;
}

// Low byte first: 0x34 0x12 gives 0x1234. Nothing is checked here, so the caller must know that
// both bytes are there.
uint16_t word_at(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Entry n of a data file's bytes, unpacked; false when the file does not hold it whole.
bool entry_bytes(const std::string& file, uint16_t n, uint16_t size, std::string& out) {
    if (file.size() < lib::count_field_size || n >= word_at(file, 0)) return false;
    // The directory follows the entry count and its records have one fixed size, so the record of
    // entry n comes after n others.
    const size_t at = lib::count_field_size + size_t{n} * lib::directory_entry_size;
    if (file.size() < at + lib::directory_entry_size) return false;
    const lib::DirectoryEntry e =
        lib::read_directory_entry(reinterpret_cast<const uint8_t*>(file.data() + at));
    // The unpacked size must be exactly the one asked for, as score_table_of then reads the result
    // at fixed offsets.
    if (lib::check_entry_sizes(e) != lib::ResourceFault::none || e.unpacked_size != size ||
        e.offset + e.stored_size > file.size())
        return false;
    out.assign(size, '\0');
    // The stored bytes go to the front of a buffer of the unpacked size, and are expanded within
    // that same buffer.
    std::memcpy(out.data(), file.data() + e.offset, e.stored_size);
    return lib::resource_unpack(reinterpret_cast<uint8_t*>(out.data()), e.stored_size, e.unpacked_size) ==
           lib::ResourceFault::none;
}

}  // namespace

// 151437 ms gives 151437 / 60000 = 2 minutes, 151 % 60 = 31 seconds and 437 ms: "2:31.437".
// Minutes are not folded into hours.
std::string length_text(uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::string replay_date_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // replay_file_name counts on the 14 digits of this form, and the newest-first order of the
    // names on its running from year to second.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::vector<std::string> match_lines(const std::vector<pc::MatchReport>& matches) {
    std::vector<std::string> lines;
    uint64_t since = 0;
    for (const pc::MatchReport& m : matches) {
        std::vector<std::string> players;
        for (const pc::MatchReport::Player& p : m.players) players.push_back(player_text(p));
        std::string line = "match " + std::to_string(lines.size() + 1) + ": " + join(players, ", ") + "; " +
                           (m.result.empty() ? "no result shown" : m.result);
        if (!m.winner.empty()) line += "; winner " + m.winner;
        // at_ms counts from the game's start, so the previous result is taken off: results at
        // 151437 and 200000 give 2:31.437 and 0:48.563. The min keeps the unsigned difference from
        // wrapping; a result earlier than the last one gives 0:00.000.
        line += "; " + length_text(m.at_ms - std::min(m.at_ms, since));
        since = m.at_ms;
        lines.push_back(line);
    }
    return lines;
}

bool has_person(const std::vector<pc::MatchReport>& matches) {
    return std::any_of(matches.begin(), matches.end(), [](const pc::MatchReport& m) {
        return std::any_of(m.players.begin(), m.players.end(), [](const auto& p) { return p.human; });
    });
}

std::string replay_text(const std::string& date, const host::ProgramEnd& game) {
    std::string text = std::string(first_line) +
                       ": snapfit --skip-title --keys FILE, or game --keys FILE, plays this game again\n";
    text += "# date: " + date + "\n# version: " + host::snapfit_version() + "\n";
    // Players and level are those of the first match. A run without a match gets neither line, and
    // its header still reads as a replay's.
    if (!game.matches.empty()) {
        std::vector<std::string> players;
        for (const auto& p : game.matches.front().players) players.push_back(p.name);
        text += "# players: " + players_text(players) + "\n";
        text += "# level: " + std::to_string(game.matches.front().level) + "\n";
    }
    for (const std::string& line : match_lines(game.matches)) text += "# " + line + "\n";
    for (const std::string& line : game.script) text += line + "\n";
    // The game ended here ("n", a close or Esc). An Esc at that moment ends a session that replays
    // this file (which would otherwise start the game again) and is never read by the game alone.
    const bool ends_with_esc = !game.script.empty() && game.script.back().ends_with(" Esc");
    if (!ends_with_esc) text += std::to_string(game.ms) + " Esc\n";
    return text;
}

std::string replay_file_name(const std::string& date, const std::vector<pc::MatchReport>& matches) {
    std::string name;
    for (const char c : date)
        if (std::isdigit(static_cast<unsigned char>(c))) name += c;
    // "2026-12-22 11:30:05" leaves "20261222113005", which becomes "20261222-113005". A date with
    // another number of digits goes in without the dash.
    if (name.size() == 14) name.insert(8, "-");
    if (!matches.empty())
        for (const auto& p : matches.front().players) name += "-" + file_safe(p.name);
    return name + replay_suffix;
}

std::string numbered_replay_name(const std::string& name, int n) {
    // The number goes before the suffix, since replay_names_in finds replays by their ending.
    const std::string stem =
        name.ends_with(replay_suffix) ? name.substr(0, name.size() - std::strlen(replay_suffix)) : name;
    return stem + "-" + std::to_string(n) + replay_suffix;
}

bool read_replay_header(std::istream& in, const std::string& file, ReplayHeader& out, std::string& error) {
    // One byte more than a header may have, so that a header running past the limit can be told
    // from one that just fits.
    std::string text(max_header_bytes + 1, '\0');
    if (in) in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // An empty stream reaches its end and goes on, to be refused as no replay; only a stream that
    // gave nothing without ending is a read error.
    if (text.empty() && !in.eof()) {
        error = "cannot read " + file;
        return false;
    }
    return read_replay_header(std::string_view(text), file, out, error);
}

bool read_replay_header(std::string_view text, const std::string& file, ReplayHeader& out,
                        std::string& error) {
    // Cleared first, so nothing of an earlier replay stays in out. After a failure out may hold
    // the entries read up to that point.
    out = ReplayHeader{};
    for (size_t at = 0, n = 0;; ++n) {
        const size_t nl = text.find('\n', at);
        const size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\n')) line.remove_suffix(1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (n == 0 && !line.starts_with(first_line)) {
            error = file + " is not a Snapfit replay (its first line is not \"" + first_line + ": ...\")";
            return false;
        }
        // This ends the header at the first script line, at an empty line, and at the empty rest
        // behind a final newline. It comes before the length check, so a script line that crosses
        // the limit does not count against the header.
        if (n > 0 && !line.starts_with("# ")) return true;
        if (end > max_header_bytes) {
            error = file + " is not a Snapfit replay (its header is longer than " +
                    std::to_string(max_header_bytes) + " bytes)";
            return false;
        }
        const std::string_view entry = line.substr(2);
        // The first colon with a space after it: the colons inside a date's time have none, so
        // they do not split it. Keys not known below are passed over, and of a repeated key the
        // last value stays, except for matches, which add up.
        const size_t colon = entry.find(": ");
        if (n > 0 && colon != std::string_view::npos) {
            const std::string_view key = entry.substr(0, colon);
            const std::string value(entry.substr(colon + 2));
            if (key == "date") {
                out.date = value;
            } else if (key == "version") {
                out.version = value;
            } else if (key == "players") {
                out.players = split(value, ", ");
            } else if (key == "level") {
                out.level = value;
            } else if (key.starts_with("match ")) {
                // The whole entry is kept, "match 1: " included, as scores_of_line looks for that
                // colon.
                out.matches.emplace_back(entry);
            }
        }
        if (nl == std::string_view::npos) return true;
        at = end;
    }
}

bool read_replay_header(const std::filesystem::path& file, ReplayHeader& out, std::string& error) {
    std::string text;
    int error_number = 0;
    // The extra byte serves the same length check as in the stream reader.
    if (!files::read_regular_start(file.string(), text, error_number, max_header_bytes + 1)) {
        error = "cannot read " + file.string() + ": " + files::read_error_text(error_number);
        return false;
    }
    return read_replay_header(std::string_view(text), file.string(), out, error);
}

std::string players_text(const std::vector<std::string>& players) {
    return join(players, ", ");
}

size_t utf8_at(std::string_view text, size_t at, uint32_t& code) {
    const auto c = static_cast<unsigned char>(text[at]);
    // The lead byte tells how many bytes follow. 0xC0, 0xC1 and those above 0xF4 can start no
    // valid sequence and give 0, as do continuation bytes.
    const size_t more = c >= 0xF0 && c <= 0xF4   ? 3
                        : c >= 0xE0 && c <= 0xEF ? 2
                        : c >= 0xC2 && c <= 0xDF ? 1
                                                 : 0;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    if (more == 0 || at + more >= text.size()) return 0;
    // The lead byte's low bits come first, then six bits from each byte after it: 0xC3 0xA9 gives
    // 3, then 3 << 6 | 0x29 = 0xE9.
    code = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : c & 0x1Fu;
    for (size_t k = 1; k <= more; ++k) {
        const auto d = static_cast<unsigned char>(text[at + k]);
        if ((d & 0xC0) != 0x80) return 0;
        code = code << 6 | (d & 0x3Fu);
    }
    // The smallest code point that needs this length; a smaller one is an overlong form, such as
    // 0xE0 0x80 0x80 for 0.
    const uint32_t least = more == 3 ? 0x10000 : more == 2 ? 0x800 : 0x80;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return more + 1;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    const auto escape = [&out](uint32_t c) {
        char esc[16];
        std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
        out += esc;
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A byte that starts no UTF-8 sequence is not text.
        uint32_t code = 0;
        const size_t n = utf8_at(text, i, code);
        if (n == 0) {
            escape(0xFFFD);
            // Only one byte is passed over, so that a valid sequence right after a bad byte is
            // still found.
            ++i;
        } else if (code >= 0x10000) {
            escape(0xD800 + ((code - 0x10000) >> 10));
            escape(0xDC00 + ((code - 0x10000) & 0x3FF));
            i += n;
        } else {
            escape(code);
            i += n;
        }
    }
    return out + "\"";
}

bool score_table_of(const std::string& bytes, std::vector<TablePlace>& out) {
    std::string names;
    std::string values;
    if (bytes.empty() ||
        !entry_bytes(bytes, lib::entries::score_names, lib::entries::score_names_size, names) ||
        !entry_bytes(bytes, lib::entries::score_values, lib::entries::score_values_size, values))
        return false;
    // Cleared only once both entries are unpacked, so a failure leaves the caller's table as it
    // was.
    out.clear();
    constexpr size_t record = lib::entries::score_names_size / 10;
    for (size_t i = 0; i < 10; ++i) {
        const uint16_t score = word_at(values, 2 * i);
        // A score of zero marks an empty place. It is left out, so later scores move up and
        // choose_places numbers the places without gaps.
        if (score == 0) continue;
        std::string name = names.substr(i * record, record - 1);
        // The name ends at its first zero byte, and the spaces after it go too: score_in compares
        // names exactly with those in a header.
        name.resize(std::strlen(name.c_str()));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        out.push_back({name, score});
    }
    return true;
}

Places read_places(std::istream& in) {
    Places places;
    int place = 0;
    std::string file;
    // Reading stops at the first entry that does not start with a number. A name with a slash is
    // passed over, so an entry cannot lead down another path, and the first file given for a place
    // wins.
    while (in >> place >> file)
        if (file.find('/') == std::string::npos && !places.count(place)) places[place] = file;
    return places;
}

std::string places_text(const Places& places) {
    std::string text;
    for (const auto& [n, file] : places) text += std::to_string(n) + " " + file + "\n";
    return text;
}

Places choose_places(const std::vector<TablePlace>& table,
                     const std::vector<std::pair<std::string, ReplayHeader>>& replays,
                     const Places& previous) {
    const auto header_of = [&replays](const std::string& name) -> const ReplayHeader* {
        for (const auto& [n, h] : replays)
            if (n == name) return &h;
        return nullptr;
    };
    std::vector<std::string> kept_before;
    // Places beyond the present table are dropped, and the rest keep their order from the top
    // place down.
    for (const auto& [n, file] : previous)
        if (n >= 1 && static_cast<size_t>(n) <= table.size()) kept_before.push_back(file);
    // Each score a replay holds serves one place: a two-player game's replay serves both players.
    std::map<std::string, std::set<int>> used;
    Places out;
    for (size_t n = 1; n <= table.size(); ++n) {
        const TablePlace& place = table[n - 1];
        std::string chosen;
        int at = -1;
        // All replays kept before are tried, not just this place's own, because a new score pushes
        // others down: when Kim enters above Pat, Pat's replay was kept for place 1 and is found
        // again for place 2.
        for (const std::string& old : kept_before) {
            const ReplayHeader* h = header_of(old);
            if (h == nullptr || (at = score_in(*h, place, used[old])) < 0) continue;
            chosen = old;
            break;
        }
        // Reached without a choice only when no kept replay holds the score; the candidates come
        // newest first, so the first match is the newest.
        for (const auto& [name, h] : replays) {
            if (!chosen.empty()) break;
            if ((at = score_in(h, place, used[name])) >= 0) chosen = name;
        }
        if (chosen.empty()) continue;
        // Marks this one score as spent. If a replay holds "Pat 3180" twice, the first such place
        // takes number 0 and the next must find number 1.
        used[chosen].insert(at);
        out[static_cast<int>(n)] = chosen;
    }
    return out;
}

std::vector<std::string> replay_names_in(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // An error from is_regular_file only leaves this entry out: increment sets ec anew before
        // the loop tests it.
        if (name.ends_with(replay_suffix) && !name.starts_with(".") && it->is_regular_file(ec))
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
}

std::vector<std::pair<std::string, ReplayHeader>> replay_headers_of(const std::filesystem::path& folder,
                                                                    const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, ReplayHeader>> out;
    for (const std::string& name : names) {
        ReplayHeader h;
        std::string ignored;
        // A file that does not read as a replay is dropped without a message, so the result can be
        // shorter than names; each header therefore carries its name.
        if (read_replay_header(folder / name, h, ignored)) out.emplace_back(name, std::move(h));
    }
    return out;
}

}  // namespace launcher
