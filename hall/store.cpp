// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/store.h"

#include <charconv>

namespace hall {

// The switch has no default, so a compiler can warn when a new state is left out. The texts are
// also what state_named compares against, so changing one here changes both directions.
const char* state_name(State s) {
    switch (s) {
        case State::queued:
            return "queued";
        case State::verifying:
            return "verifying";
        case State::verified:
            return "verified";
        case State::refused:
            return "refused";
    }
    return "queued";
}

// Tries every state but queued, which is the fallback. A state added to the enum must join this
// list too, or its name would read back as queued.
State state_named(const std::string& name) {
    for (const State s : {State::verifying, State::verified, State::refused})
        if (name == state_name(s)) return s;
    return State::queued;
}

std::string schema_refusal(const std::string& where, int version, int newest, bool others) {
    if (version > newest)
        return where + " holds a hall of schema version " + std::to_string(version) +
               ", made by a newer snapfit-hall (this one knows up to " + std::to_string(newest) + ")";
    if (version == 0 && others)
        return where + " is a database of something else: it has tables but no hall_schema";
    return "";
}

// "3240.17.1.2": the score, the replay, the match and the player of a page's last entry.
std::string cursor_text(const Cursor& c) {
    return std::to_string(c.score) + "." + std::to_string(c.replay_id) + "." + std::to_string(c.match_no) +
           "." + std::to_string(c.player_no);
}

bool parse_cursor(const std::string& text, Cursor& out) {
    int64_t parts[4];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return false;
            ++p;
        }
        // from_chars would take a minus sign, so the first character must be a digit.
        if (p == end || *p < '0' || *p > '9') return false;
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc() || next - p > 12) return false;
        p = next;
    }
    // Text left over after the fourth number is refused. The bounds come before the casts to int;
    // the replay id stays 64-bit and is held only to its 12 digits. "3240.17.1.2" gives 3240, 17,
    // 1 and 2, while "3240.17.1.3" fails on the player.
    if (p != end || parts[0] > 65535 || parts[2] > 1000000 || parts[3] > 2) return false;
    out = {static_cast<int>(parts[0]), parts[1], static_cast<int>(parts[2]), static_cast<int>(parts[3])};
    return true;
}

}  // namespace hall
