// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/replay_verify.h"

#include <algorithm>
#include <cstdio>

#include "entry/session.h"
#include "hosts/core/host_options.h"
#include "hosts/core/key_script.h"
#include "hosts/headless/headless_host.h"

namespace entry {

namespace {

// A replay whose keys have run out and whose game has not ended by this much later never will.
constexpr uint64_t patience_ms = 10 * 60 * 1000;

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

}  // namespace

bool verify_replay(const std::string& file, Verdict& out, std::string& error) {
    out = Verdict{};
    if (!launcher::read_replay_header(file, out.header, error)) return false;
    host::KeyScript script;
    if (!host::load_key_script(file, script, error)) return false;
    host::HostOptions opts;
    opts.headless = true;
    opts.keys_file = file;
    opts.until_ms = (script.events.empty() ? 0 : script.events.back().ms) + patience_ms;
    host::HeadlessHost runner(opts, "snapfit");
    if (!runner.open(entry::game_program(), error)) return false;
    const host::ProgramEnd end = runner.run_program(entry::game_program());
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

}  // namespace entry
