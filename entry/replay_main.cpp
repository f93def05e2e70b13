#include "entry/replay_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "launcher/launch.h"
#include "launcher/session.h"
#include "launcher/user_folder.h"
#include "platform/headless/headless_host.h"
#include "platform/host/host_options.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// A replay whose keys have run out and whose game has not ended by this much later never will.
constexpr uint64_t patience_ms = 10 * 60 * 1000;

int say(int status, const std::string& message) {
    std::fprintf(stderr, "snapfit: %s\n", message.c_str());
    return status;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string compare(const launcher::ReplayHeader& header, const std::vector<std::string>& played,
                    bool ended) {
    for (size_t i = 0; i < std::max(header.matches.size(), played.size()); ++i) {
        if (i >= played.size())
            return "the header says \"" + header.matches[i] + "\"; the replay ends before it";
        if (i >= header.matches.size())
            return "the replay gives \"" + played[i] + "\"; the header does not say it";
        if (header.matches[i] != played[i])
            return "the header says \"" + header.matches[i] + "\"; the replay gives \"" + played[i] + "\"";
    }
    if (header.matches.empty()) return "the header names no match";
    if (!ended) return "the replay ends before the game does";
    return {};
}

int list_replays() {
    fs::path folder;
    std::string error;
    if (!launcher::user_folder(folder, error)) return say(1, error);
    const launcher::ReplayFolder replays(folder);
    const std::vector<fs::path> files = replays.list();
    if (files.empty()) {
        std::printf("No replays in %s yet.\n", replays.path().c_str());
        return 0;
    }
    for (const fs::path& f : files) {
        launcher::ReplayHeader h;
        if (!launcher::read_replay_header(f, h, error)) continue;
        std::string players;
        for (const std::string& p : h.players) players += (players.empty() ? "" : ", ") + p;
        std::string scores;
        for (const std::string& m : h.matches)
            scores += "  " + m.substr(m.find(": ") + 2, m.find(';') - m.find(": ") - 2);
        std::printf("%s  %-20s level %d %s  %s\n", h.date.c_str(), players.c_str(), h.level, scores.c_str(),
                    f.c_str());
    }
    return 0;
}

// "--watch N" is the replay of place N on the table; anything else names a file.
bool watched_file(const std::string& what, std::string& file, std::string& error) {
    if (!what.empty() && what.size() <= 2 && what.find_first_not_of("0123456789") == std::string::npos) {
        fs::path folder;
        if (!launcher::user_folder(folder, error)) return false;
        const fs::path p = launcher::ReplayFolder(folder).of_place(std::atoi(what.c_str()));
        if (p.empty()) {
            error = "no replay is kept for place " + what + " on the table";
            return false;
        }
        file = p.string();
        return true;
    }
    file = what;
    return true;
}

int verify_command(const std::string& file, bool json) {
    pc::HostOptions opts;
    opts.headless = true;
    opts.keys_file = file;
    launcher::ReplayHeader header;
    std::string error;
    // A file that is not a replay is said before anything is set up.
    if (!launcher::read_replay_header(file, header, error)) return say(2, error);
    // The game plays in a scratch copy of the player's folder, so nothing of the player's changes.
    launcher::InstallPaths install;
    fs::path folder;
    launcher::ScratchFolder scratch;
    if (!launcher::find_install(install, error) || !launcher::user_folder(folder, error) ||
        !launcher::prepare_user_folder(folder, install, error) || !scratch.make(folder, install, error))
        return say(1, error);
    const fs::path absolute = fs::absolute(file);
    if (::chdir(scratch.path().c_str()) != 0) return say(1, "cannot enter " + scratch.path().string());
    Verdict v;
    if (!verify_replay(absolute.string(), v, error)) return say(2, error);
    std::printf("%s\n", (json ? verdict_json(file, v) : verdict_line(v)).c_str());
    return v.mismatch.empty() ? 0 : 1;
}

}  // namespace

bool verify_replay(const std::string& file, Verdict& out, std::string& error) {
    out = Verdict{};
    if (!launcher::read_replay_header(file, out.header, error)) return false;
    pc::KeyScript script;
    if (!pc::load_key_script(file, script, error)) return false;
    pc::HostOptions opts;
    opts.headless = true;
    opts.keys_file = file;
    opts.until_ms = (script.events.empty() ? 0 : script.events.back().ms) + patience_ms;
    HeadlessRunner runner(opts, "snapfit");
    if (!runner.open(error)) return false;
    const pc::ProgramEnd end = runner.run_program(launcher::game_program());
    runner.finish(end.status);
    out.played = end.matches;
    out.game_ended = !end.stopped;
    out.mismatch = compare(out.header, launcher::match_lines(out.played), out.game_ended);
    return true;
}

// The players and level the game showed (the header's when no match was played).
static std::vector<std::string> players_of(const Verdict& v) {
    if (v.played.empty()) return v.header.players;
    std::vector<std::string> names;
    for (const auto& p : v.played.front().players) names.push_back(p.name);
    return names;
}

static int level_of(const Verdict& v) {
    return v.played.empty() ? v.header.level : v.played.front().level;
}

std::string verdict_line(const Verdict& v) {
    std::string players;
    for (const std::string& p : players_of(v)) players += (players.empty() ? "" : ", ") + p;
    std::string line = players + "; level " + std::to_string(level_of(v));
    for (const std::string& m : launcher::match_lines(v.played)) line += "; " + m;
    line += v.mismatch.empty() ? "; verified" : "; does not match: " + v.mismatch;
    return line;
}

std::string verdict_json(const std::string& file, const Verdict& v) {
    std::string j = "{\"file\":" + json_string(file) + ",\"players\":[";
    for (size_t i = 0; i < v.header.players.size(); ++i)
        j += (i ? "," : "") + json_string(v.header.players[i]);
    j += "],\"level\":" + std::to_string(v.header.level) + ",\"matches\":[";
    uint64_t since = 0;
    for (size_t i = 0; i < v.played.size(); ++i) {
        const pc::MatchReport& m = v.played[i];
        j += std::string(i ? "," : "") + "{\"players\":[";
        for (size_t k = 0; k < m.players.size(); ++k) {
            const auto& p = m.players[k];
            j += std::string(k ? "," : "") + "{\"name\":" + json_string(p.name) +
                 ",\"human\":" + (p.human ? "true" : "false") + ",\"score\":" + std::to_string(p.score) +
                 ",\"seconds_left\":" + std::to_string(p.seconds_left) + "}";
        }
        j += "],\"result\":" + json_string(m.result) + ",\"winner\":" + json_string(m.winner) +
             ",\"length_ms\":" + std::to_string(m.at_ms - std::min(m.at_ms, since)) + "}";
        since = m.at_ms;
    }
    j += "],\"verified\":" + std::string(v.mismatch.empty() ? "true" : "false");
    if (!v.mismatch.empty()) j += ",\"mismatch\":" + json_string(v.mismatch);
    return j + "}";
}

std::optional<int> replay_command(std::vector<std::string>& args) {
    if (args.size() < 2) return std::nullopt;
    const std::string& command = args[1];
    if (command == "--replays") {
        if (args.size() != 2) return say(2, "--replays takes nothing else");
        return list_replays();
    }
    if (command == "--verify") {
        const bool json = args.size() == 4 && args[3] == "--json";
        if (args.size() != 3 && !json) return say(2, "--verify takes a replay file, and --json after it");
        return verify_command(args[2], json);
    }
    if (command == "--watch") {
        if (args.size() < 3) return say(2, "--watch takes a replay file or a place on the table (1 to 10)");
        std::string file;
        std::string error;
        if (!watched_file(args[2], file, error)) return say(1, error);
        // The rest of the line is the window's own options.
        std::vector<std::string> session{args[0], "--skip-title", "--keys", file};
        session.insert(session.end(), args.begin() + 3, args.end());
        args = session;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace host
