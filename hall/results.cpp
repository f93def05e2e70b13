// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/results.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "launcher/replay_format.h"

namespace hall {

namespace {

using nlohmann::json;

// The rating word of a one-player result: "You have a Champion Score!" gives "Champion".
std::string rating_word(const std::string& result) {
    const std::string score = " Score!";
    if (!result.ends_with(score)) return result;
    const size_t space = result.rfind(' ', result.size() - score.size() - 1);
    return space == std::string::npos ? result
                                      : result.substr(space + 1, result.size() - score.size() - space - 1);
}

std::string standing(const MatchResult& m, const PlayerResult& p) {
    if (m.players.size() < 2) return rating_word(m.result);
    if (m.winner.empty()) return "tie";
    return m.winner == p.name ? "winner" : "second";
}

template <typename T>
bool read(const json& j, const char* key, T& out) {
    const auto it = j.find(key);
    if (it == j.end()) return false;
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        return false;
    }
    return true;
}

}  // namespace

json results_json(const Results& r) {
    json matches = json::array();
    for (const MatchResult& m : r.matches) {
        json players = json::array();
        for (const PlayerResult& p : m.players)
            players.push_back(
                {{"name", p.name}, {"human", p.human}, {"score", p.score}, {"seconds_left", p.seconds_left}});
        matches.push_back(
            {{"players", players}, {"result", m.result}, {"winner", m.winner}, {"length_ms", m.length_ms}});
    }
    return {{"level", r.level}, {"matches", matches}};
}

bool results_of(const json& j, Results& out) {
    out = Results{};
    if (!j.is_object() || !read(j, "level", out.level)) return false;
    const auto matches = j.find("matches");
    if (matches == j.end() || !matches->is_array()) return false;
    for (const json& m : *matches) {
        MatchResult match;
        const auto players = m.find("players");
        if (!m.is_object() || players == m.end() || !players->is_array() ||
            !read(m, "result", match.result) || !read(m, "winner", match.winner) ||
            !read(m, "length_ms", match.length_ms))
            return false;
        for (const json& p : *players) {
            PlayerResult player;
            if (!p.is_object() || !read(p, "name", player.name) || !read(p, "human", player.human) ||
                !read(p, "score", player.score) || !read(p, "seconds_left", player.seconds_left))
                return false;
            match.players.push_back(std::move(player));
        }
        out.matches.push_back(std::move(match));
    }
    return true;
}

json entry_json(const Entry& e, int64_t place) {
    return {{"place", place},
            {"name", e.name},
            {"score", e.score},
            {"rating", e.rating},
            {"result", e.result},
            {"level", e.level},
            {"length_ms", e.length_ms},
            {"length", launcher::length_text(e.length_ms)},
            {"received", utc_time(e.received_ms)},
            {"replay", e.replay_id},
            {"match", e.match_no},
            {"player", e.player_no}};
}

std::vector<Entry> ranked_entries(int64_t replay_id, const Results& r, int64_t received_ms) {
    std::vector<Entry> out;
    for (size_t m = 0; m < r.matches.size(); ++m) {
        const MatchResult& match = r.matches[m];
        for (size_t p = 0; p < match.players.size(); ++p) {
            const PlayerResult& player = match.players[p];
            if (!player.human || player.score <= 0 || !game_could_type(player.name)) continue;
            out.push_back({replay_id, static_cast<int>(m + 1), static_cast<int>(p + 1), player.name,
                           player.score, standing(match, player), match.result, r.level, match.length_ms,
                           received_ms});
        }
    }
    return out;
}

bool game_could_type(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool game_could_show(const std::string& name) {
    return game_could_type(name) || name == "LI'L BIT";
}

int64_t unix_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string utc_time(int64_t unix_ms) {
    const std::time_t t = static_cast<std::time_t>(unix_ms / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string json_text(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string players_text(const std::vector<std::string>& players) {
    return json_text(nlohmann::json(players));
}

std::vector<std::string> players_of(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> out;
    if (j.is_array())
        for (const nlohmann::json& p : j)
            if (p.is_string()) out.push_back(p.get<std::string>());
    return out;
}

RecordedOutcome recorded(const Outcome& o) {
    RecordedOutcome out;
    if (o.results) out.results = json_text(results_json(*o.results));
    if (o.verified && o.results && !o.results->matches.empty()) {
        std::vector<std::string> names;
        for (const PlayerResult& p : o.results->matches.front().players) names.push_back(p.name);
        out.players = players_text(names);
    }
    return out;
}

}  // namespace hall
