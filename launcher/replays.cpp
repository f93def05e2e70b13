#include "launcher/replays.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "launcher/durable_file.h"
#include "library/resource/container.h"
#include "library/resource/entries.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

constexpr const char* first_line = "# Snapfit replay";
constexpr const char* places_name = "places";
constexpr const char* lock_name = ".lock";
constexpr const char* replay_suffix = ".keys";
// A score file is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize score_file_limit = 1 << 20;

std::string join(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

std::string length_text(uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::string player_text(const pc::MatchReport::Player& p) {
    return p.human ? p.name + " " + std::to_string(p.score) : p.name + " (computer)";
}

// The players and their scores of a header's match line.
std::vector<TablePlace> scores_of_line(const std::string& line) {
    std::vector<TablePlace> out;
    const size_t colon = line.find(": ");
    const size_t end = line.find(';');
    if (colon == std::string::npos || end == std::string::npos || end < colon) return out;
    std::stringstream players(line.substr(colon + 2, end - colon - 2));
    std::string entry;
    while (std::getline(players, entry, ',')) {
        if (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
        const size_t space = entry.rfind(' ');
        if (space == std::string::npos) continue;
        const std::string score = entry.substr(space + 1);
        if (score.empty() || score.find_first_not_of("0123456789") != std::string::npos || score.size() > 5)
            continue;
        out.push_back({entry.substr(0, space), static_cast<uint16_t>(std::stoul(score))});
    }
    return out;
}

bool holds_score(const ReplayHeader& h, const TablePlace& place) {
    for (const std::string& line : h.matches)
        for (const TablePlace& s : scores_of_line(line))
            if (s.name == place.name && s.score == place.score) return true;
    return false;
}

std::string file_safe(const std::string& name) {
    std::string out;
    for (const char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.empty() ? "_" : out;
}

uint16_t word_at(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Entry n of a data file's bytes, unpacked; false when the file does not hold it whole.
bool entry_bytes(const std::string& file, uint16_t n, uint16_t size, std::string& out) {
    if (file.size() < lib::count_field_size || n >= word_at(file, 0)) return false;
    const size_t at = lib::count_field_size + size_t{n} * lib::directory_entry_size;
    if (file.size() < at + lib::directory_entry_size) return false;
    const lib::DirectoryEntry e =
        lib::read_directory_entry(reinterpret_cast<const uint8_t*>(file.data() + at));
    if (lib::check_entry_sizes(e) != lib::ResourceFault::none || e.unpacked_size != size ||
        e.offset + e.stored_size > file.size())
        return false;
    out.assign(size, '\0');
    std::memcpy(out.data(), file.data() + e.offset, e.stored_size);
    return lib::resource_unpack(reinterpret_cast<uint8_t*>(out.data()), e.stored_size, e.unpacked_size) ==
           lib::ResourceFault::none;
}

// What "places" says: each place on the table and the name of its replay in the folder.
std::map<int, std::string> read_places(const fs::path& folder) {
    std::map<int, std::string> places;
    std::ifstream in(folder / places_name);
    int place = 0;
    std::string file;
    while (in >> place >> file)
        if (file.find('/') == std::string::npos && !places.count(place)) places[place] = file;
    return places;
}

// Temporaries are made only under the folder's lock: with it held, any left are a killed launcher's.
void remove_dead_temporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".") && name != lock_name && name.size() > 8 && name[name.size() - 7] == '.')
            ::unlink(it->path().c_str());
    }
}

}  // namespace

std::vector<std::string> match_lines(const std::vector<pc::MatchReport>& matches) {
    std::vector<std::string> lines;
    uint64_t since = 0;
    for (const pc::MatchReport& m : matches) {
        std::vector<std::string> players;
        for (const pc::MatchReport::Player& p : m.players) players.push_back(player_text(p));
        std::string line = "match " + std::to_string(lines.size() + 1) + ": " + join(players, ", ") + "; " +
                           (m.result.empty() ? "no result shown" : m.result);
        if (!m.winner.empty()) line += "; winner " + m.winner;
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

std::string replay_text(const std::string& date, const pc::ProgramEnd& game) {
    std::string text = std::string(first_line) +
                       ": snapfit --skip-title --keys FILE, or game --keys FILE, plays this game again\n";
    text += "# date: " + date + "\n# version: " + pc::snapfit_version() + "\n";
    if (!game.matches.empty()) {
        std::vector<std::string> players;
        for (const auto& p : game.matches.front().players) players.push_back(p.name);
        text += "# players: " + join(players, ", ") + "\n";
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
    if (name.size() == 14) name.insert(8, "-");
    if (!matches.empty())
        for (const auto& p : matches.front().players) name += "-" + file_safe(p.name);
    return name + replay_suffix;
}

bool read_replay_header(const fs::path& file, ReplayHeader& out, std::string& error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + file.string() + ": not a regular file";
        return false;
    }
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        error = "cannot read " + file.string();
        return false;
    }
    if (!line.starts_with(first_line)) {
        error =
            file.string() + " is not a Snapfit replay (its first line is not \"" + first_line + ": ...\")";
        return false;
    }
    out = ReplayHeader{};
    while (std::getline(in, line) && line.starts_with("# ")) {
        const std::string text = line.substr(2);
        const size_t colon = text.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = text.substr(0, colon);
        const std::string value = text.substr(colon + 2);
        if (key == "date") {
            out.date = value;
        } else if (key == "version") {
            out.version = value;
        } else if (key == "players") {
            std::stringstream names(value);
            std::string name;
            while (std::getline(names, name, ','))
                out.players.push_back(name.starts_with(' ') ? name.substr(1) : name);
        } else if (key == "level") {
            out.level = std::atoi(value.c_str());
        } else if (key.starts_with("match ")) {
            out.matches.push_back(text);
        }
    }
    return true;
}

bool read_score_table(const fs::path& file, std::vector<TablePlace>& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(score_file_limit), '\0');
    in.read(bytes.data(), score_file_limit);
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::string names;
    std::string values;
    if (bytes.empty() ||
        !entry_bytes(bytes, lib::entries::score_names, lib::entries::score_names_size, names) ||
        !entry_bytes(bytes, lib::entries::score_values, lib::entries::score_values_size, values)) {
        error = "cannot read the score table in " + file.string();
        return false;
    }
    out.clear();
    constexpr size_t record = lib::entries::score_names_size / 10;
    for (size_t i = 0; i < 10; ++i) {
        const uint16_t score = word_at(values, 2 * i);
        if (score == 0) continue;
        std::string name = names.substr(i * record, record - 1);
        name.resize(std::strlen(name.c_str()));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        out.push_back({name, score});
    }
    return true;
}

ReplayFolder::ReplayFolder(const fs::path& player_folder)
    : path_(player_folder / "replays"), table_(player_folder / "QOB_ZANH.DB") {}

fs::path ReplayFolder::keep(const std::string& date, const pc::ProgramEnd& game, std::string& error) {
    if (::mkdir(path_.c_str(), 0755) != 0 && errno != EEXIST) {  // the player's folder is there already
        error = "cannot make " + path_.string() + ": " + std::strerror(errno);
        return {};
    }
    // Held while a launcher changes the folder, so two games ending at once keep both.
    const FolderLock lock(path_, lock_name);
    remove_dead_temporaries(path_);
    const std::string base = replay_file_name(date, game.matches);
    std::string name = base;
    // Two games of the same second and players: the later one gets a number.
    for (int n = 2; fs::exists(path_ / name); ++n)
        name = base.substr(0, base.size() - std::strlen(replay_suffix)) + "-" + std::to_string(n) +
               replay_suffix;
    if (!write_file_durably(path_, name, replay_text(date, game), error)) return {};
    // The replay is kept; a table that cannot be read only leaves "places" as it was.
    std::string ignored;
    tidy(ignored);
    return path_ / name;
}

std::vector<fs::path> ReplayFolder::list() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(replay_suffix) && !name.starts_with(".") && it->is_regular_file(ec))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a > b; });
    return out;
}

fs::path ReplayFolder::of_place(int n) const {
    const std::map<int, std::string> places = read_places(path_);
    const auto it = places.find(n);
    return it == places.end() ? fs::path() : path_ / it->second;
}

bool ReplayFolder::tidy(std::string& error) {
    std::vector<TablePlace> table;
    if (!read_score_table(table_, table, error)) return false;
    const std::vector<fs::path> replays = list();
    std::map<std::string, ReplayHeader> headers;
    for (const fs::path& p : replays) {
        ReplayHeader h;
        std::string ignored;
        if (read_replay_header(p, h, ignored)) headers[p.filename().string()] = h;
    }
    // Each place keeps the replay it had while that replay still holds its score; otherwise
    // the newest replay that holds it.
    std::vector<std::string> previous;
    for (const auto& [n, file] : read_places(path_))
        if (n >= 1 && static_cast<size_t>(n) <= table.size()) previous.push_back(file);
    std::set<std::string> used;
    std::string places_text;
    for (size_t n = 1; n <= table.size(); ++n) {
        const TablePlace& place = table[n - 1];
        std::string chosen;
        for (const std::string& old : previous) {
            if (old.empty() || used.count(old) || !headers.count(old) || !holds_score(headers[old], place))
                continue;
            chosen = old;
            break;
        }
        for (const fs::path& p : replays) {
            if (!chosen.empty()) break;
            const std::string name = p.filename().string();
            if (!used.count(name) && headers.count(name) && holds_score(headers[name], place)) chosen = name;
        }
        if (chosen.empty()) continue;
        used.insert(chosen);
        places_text += std::to_string(n) + " " + chosen + "\n";
    }
    if (!write_file_durably(path_, places_name, places_text, error)) return false;
    for (size_t i = keep_newest; i < replays.size(); ++i)
        if (!used.count(replays[i].filename().string())) ::unlink(replays[i].c_str());
    return true;
}

}  // namespace launcher
