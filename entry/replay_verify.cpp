// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/replay_verify.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "entry/replay_limits.h"
#include "entry/session.h"
#include "files/file_replacement.h"
#include "files/regular_file.h"
#include "hosts/core/host_common.h"
#include "hosts/core/host_options.h"
#include "hosts/core/key_script.h"
#include "hosts/headless/headless_host.h"

namespace entry {

namespace {

// compare puts header and replay text into its messages through this, so v.mismatch is already
// escaped when verdict_line appends it; escaping it again would double its backslashes.
std::string quoted(const std::string& s) {
    return "\"" + visible(s) + "\"";
}

// Keeps the order of m.players, and compare tests the whole list, so the same names in another
// order count as a difference.
std::vector<std::string> names_of(const pc::MatchReport& m) {
    std::vector<std::string> names;
    for (const auto& p : m.players) names.push_back(p.name);
    return names;
}

// Gives the first difference found, or an empty text when all agrees. The match lines come first,
// then players, level and the game's end, so a cut-short replay whose lines all agree is still
// refused by the last test.
std::string compare(const launcher::ReplayHeader& header, const std::vector<pc::MatchReport>& matches,
                    bool ended) {
    const std::vector<std::string> played = launcher::match_lines(matches);
    // Runs to the longer of the two lists, so a surplus on either side is reported: with two
    // matches in the header and one played, i = 1 finds played used up.
    for (size_t i = 0; i < std::max(header.matches.size(), played.size()); ++i) {
        if (i >= played.size())
            return "the header says " + quoted(header.matches[i]) + "; the replay ends before it";
        if (i >= header.matches.size())
            return "the replay gives " + quoted(played[i]) + "; the header does not say it";
        if (header.matches[i] != played[i])
            return "the header says " + quoted(header.matches[i]) + "; the replay gives " + quoted(played[i]);
    }
    // Past the loop both lists are equally long, so a header that names a match means one was
    // played; matches.front() below relies on this test coming first.
    if (header.matches.empty()) return "the header names no match";
    // The players and the level are the game's from its entry on: the first match's.
    const std::vector<std::string> names = names_of(matches.front());
    if (header.players != names)
        return "the header says the players are " + quoted(launcher::players_text(header.players)) +
               "; the replay gives " + quoted(launcher::players_text(names));
    // The header's level is text and is compared as text, so "03" does not equal level 3.
    if (header.level != std::to_string(matches.front().level))
        return "the header says level " + quoted(header.level) + "; the replay gives " +
               std::to_string(matches.front().level);
    if (!ended) return "the replay ends before the game does";
    return {};
}

// The file name stays raw here, because report_verdict passes the whole error through visible.
std::string read_error(const std::string& file, int error_number) {
    return "cannot read " + file + ": " + files::read_error_text(error_number);
}

}  // namespace

std::string visible(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Unsigned, so that a byte such as 0x80 prints as \x80 below and is not sign-extended into
        // more digits than esc holds.
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        const size_t n = launcher::utf8_at(text, i, code);
        // A character beyond ASCII shows as itself; a byte of none is written out.
        if (n > 1) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        // Doubling the backslash keeps a real tab, written \t, apart from a backslash followed by
        // a t, written \\t.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

// True means only that the program ran; out.status may still be unfinished, so callers need both.
// The status is set ahead of each stage, so every early return already carries the right one.
bool verify_replay(const std::string& file, Verdict& out, std::string& error, const std::string& copy) {
    out = Verdict{};
    out.status = not_a_replay;
    std::string text;
    int error_number = 0;
    if (!files::read_regular(file, text, error_number)) {
        error = read_error(file, error_number);
        return false;
    }
    if (!launcher::read_replay_header(std::string_view(text), file, out.header, error)) return false;
    host::KeyScript script;
    // Header and keys are parsed from the one text read above, so both describe the same bytes
    // even if the file changes meanwhile.
    std::istringstream in(text);
    if (!host::parse_key_script(in, script, error)) {
        error = file + ": " + error;
        return false;
    }
    // A replay's keys cannot come later than its game can last; nothing of one that says they do
    // is played.
    const size_t matches = std::max<size_t>(1, out.header.matches.size());
    // Takes the last event as the latest one; a script without events counts as ending at 0 ms.
    const uint64_t last_ms = script.events.empty() ? 0 : script.events.back().ms;
    const uint64_t longest_ms = longest_game_ms(matches);
    uint64_t until_ms = 0;
    // longest_game_ms can saturate at UINT64_MAX, so a last key within it may still overflow once
    // the extra time is added; add_ms catches that.
    if (last_ms > longest_ms || !add_ms(last_ms, after_last_key_ms, until_ms)) {
        error = file + " is not a replay of a game: its last key comes at " + std::to_string(last_ms) +
                " ms, later than any game of " + std::to_string(matches) +
                (matches == 1 ? " match" : " matches") + " can last (" + std::to_string(longest_ms) + " ms)";
        return false;
    }
    // From here what goes wrong is the verification's own, not the file's.
    out.status = unfinished;
    host::HostOptions opts;
    opts.headless = true;
    opts.keys_file = file;
    if (!copy.empty()) {
        // Playing the file itself would let a change made after the checks reach the game; a
        // non-zero result is the error to report.
        if (const int e = files::replace_file(copy, text.data(), text.size(), 0600, files::FileSync::none)) {
            error = "cannot write " + copy + ": " + files::open_error_text(e);
            return false;
        }
        opts.keys_file = copy;
    }
    // A last key at 90000 ms gives 690000, as after_last_key_ms is 600000.
    opts.until_ms = until_ms;
    host::HeadlessHost runner(opts, "snapfit");
    if (!runner.open(entry::game_program(), error)) return false;
    const host::ProgramEnd end = runner.run_program(entry::game_program());
    runner.finish(end.status);
    out.played = end.matches;
    out.game_ended = !end.stopped;
    out.mismatch = compare(out.header, out.played, out.game_ended);
    // A signal or an internal error outranks the comparison: even with an empty mismatch the
    // status is then unfinished, since the run may have been cut anywhere.
    const bool finished = !host::close_signal_received() && end.status != host::internal_error_status;
    out.status = !finished ? unfinished : out.mismatch.empty() ? verified : differs;
    return true;
}

// Judges by v.mismatch alone and does not look at v.status, so report_verdict turns unfinished
// runs away before calling this or verdict_json.
std::string verdict_line(const Verdict& v) {
    std::string line;
    if (v.played.empty()) {
        line = "no match played";
    } else {
        line = launcher::players_text(names_of(v.played.front())) + "; level " +
               std::to_string(v.played.front().level);
    }
    for (const std::string& m : launcher::match_lines(v.played)) line += "; " + visible(m);
    line += v.mismatch.empty() ? "; verified" : "; does not match: " + v.mismatch;
    return line;
}

std::string verdict_json(const std::string& file, const Verdict& v) {
    using launcher::json_string;
    std::string j = "{\"file\":" + json_string(file) + ",\"players\":[";
    if (!v.played.empty()) {
        const std::vector<std::string> names = names_of(v.played.front());
        for (size_t i = 0; i < names.size(); ++i) j += (i ? "," : "") + json_string(names[i]);
    }
    j += "],\"level\":" + (v.played.empty() ? std::string("null") : std::to_string(v.played.front().level)) +
         ",\"matches\":[";
    // at_ms runs on from match to match, so each length is the distance from the previous one:
    // 60000 and 150000 give 60000 and 90000. The min makes a step backwards 0 instead of an
    // unsigned wrap.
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

int report_verdict(const std::string& file, const std::string& shown, bool json, const std::string& copy) {
    Verdict v;
    std::string error;
    const bool played = verify_replay(file, v, error, copy);
    // Tested before the result, because an interruption can make verify_replay fail or return a
    // partial run; neither may pass for a verdict.
    if (host::close_signal_received()) {
        std::fprintf(stderr, "snapfit: the verification of %s was interrupted; nothing is verified\n",
                     visible(shown).c_str());
        return unfinished;
    }
    if (!played) {
        std::fprintf(stderr, "snapfit: %s%s\n", visible(error).c_str(),
                     v.status == unfinished ? "; nothing is verified" : "");
        return v.status;
    }
    // The program ran and no signal came, so what is left is the host's internal error status.
    if (v.status == unfinished) {
        std::fprintf(stderr,
                     "snapfit: the verification of %s stopped on an error of its own; nothing is verified\n",
                     visible(shown).c_str());
        return unfinished;
    }
    // stdout is buffered, so a full disk may show only at the flush; a failure there turns even a
    // verified replay into status 3.
    const std::string said = (json ? verdict_json(shown, v) : verdict_line(v)) + "\n";
    // A verdict that did not reach its reader is none.
    if (std::fputs(said.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "snapfit: the verdict on %s could not be written\n", visible(shown).c_str());
        return unfinished;
    }
    return v.status;
}

}  // namespace entry
