// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/upload.h"

#include <openssl/evp.h>

#include <algorithm>
#include <sstream>

#include "entry/replay_limits.h"
#include "hall/results.h"
#include "hosts/core/key_script.h"
#include "launcher/replay_format.h"

namespace hall {

namespace {

// The keys and the start ticks as the game reads them, whatever spacing or comments a file has.
std::string canonical_keys(const host::KeyScript& script) {
    // The dash keeps a script without start ticks apart from one that sets them, whatever their
    // number.
    std::string out = script.ticks ? "ticks " + std::to_string(*script.ticks) + "\n" : "ticks -\n";
    // One line for each event, time first: a key at 1500 ms with scan 28 and ascii 13 becomes
    // "1500 key 28 13". Any change to this text changes keys_hash, and the same game would then no
    // longer match hashes already stored.
    for (const host::ScriptEvent& e : script.events) {
        out += std::to_string(e.ms);
        switch (e.kind) {
            case host::ScriptEvent::Kind::key:
                out += " key " + std::to_string(e.key.scan) + " " + std::to_string(e.key.ascii) + "\n";
                break;
            case host::ScriptEvent::Kind::joystick:
                out += " " + host::joystick_line(0, e.joystick) + "\n";
                break;
            case host::ScriptEvent::Kind::quit:
                out += " quit\n";
                break;
        }
    }
    return out;
}

// What the header says the game gave: the part the verifier holds against the keys.
std::string claims(const launcher::ReplayHeader& h) {
    std::string out;
    for (const std::string& p : h.players) out += "player " + p + "\n";
    out += "level " + h.level + "\n";
    for (const std::string& m : h.matches) out += m + "\n";
    return out;
}

}  // namespace

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0x3f becomes "3f", so a SHA-256 of 32 bytes gives 64
        // characters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The checks run from cheap to costly, and the first that fails sets the reason. The submission is
// filled in only after the last one, so a refused upload leaves out as it was.
bool read_upload(const std::string& bytes, int64_t received_ms, Submission& out, std::string& reason) {
    if (bytes.empty()) {
        reason = "the upload is empty: send the replay file itself";
        return false;
    }
    if (bytes.size() > max_replay_bytes) {
        reason = "the upload is larger than any replay (at most 1 MiB)";
        return false;
    }
    if (bytes.find('\0') != std::string::npos) {
        reason = "this is not a Snapfit replay: a replay is text, and this file holds binary data";
        return false;
    }
    launcher::ReplayHeader header;
    if (!launcher::read_replay_header(std::string_view(bytes), "the upload", header, reason)) {
        // The header reader has left its own explanation in reason; it is kept behind the general
        // one.
        reason = "this is not a Snapfit replay: " + reason;
        return false;
    }
    if (header.players.empty() || header.matches.empty()) {
        reason =
            "the replay's header names no players or no match: only a game played to the end of a match can "
            "be ranked";
        return false;
    }
    // The whole text is compared, so "02" or "2 " is refused. The conversion of the first
    // character to a number further down relies on this.
    if (header.level != "1" && header.level != "2" && header.level != "3") {
        reason = "the replay's header names no level from 1 to 3";
        return false;
    }
    for (const std::string& name : header.players) {
        if (!game_could_show(name)) {
            reason = "the name \"" + name +
                     "\" is not one the game could have typed: a name is up to 8 letters and digits";
            return false;
        }
    }
    std::istringstream keys(bytes);
    host::KeyScript script;
    std::string error;
    if (!host::parse_key_script(keys, script, error)) {
        reason = "the replay's keys cannot be read (" + error + "): the file is damaged or was cut short";
        return false;
    }
    // Must come before the length check, which calls back() on the events; that is undefined on an
    // empty vector.
    if (script.events.empty()) {
        reason = "the replay holds no keys";
        return false;
    }
    // The game's own bound on a game of that many matches: a replay whose keys go on later is
    // none, and nothing of it would be played.
    const uint64_t longest_ms = entry::longest_game_ms(header.matches.size());
    // Only the last event is compared, so the bound covers the whole script as long as the events
    // are in time order. The number of matches is the header's own claim.
    if (script.events.back().ms > longest_ms) {
        reason = "the replay's keys go on later than any game of " + std::to_string(header.matches.size()) +
                 (header.matches.size() == 1 ? " match" : " matches") + " can last";
        return false;
    }
    out = Submission{};
    // Two hashes, because the same keys can come with different headers: such uploads share
    // keys_hash but differ in claims_hash, so they are separate submissions of one game.
    out.keys_hash = sha256_hex(canonical_keys(script));
    out.claims_hash = sha256_hex(claims(header));
    // The upload is kept byte for byte, not in its canonical form, so the verifier reads the
    // header and the keys as they were sent.
    out.file = bytes;
    out.level = header.level[0] - '0';
    out.players = header.players;
    out.received_ms = received_ms;
    return true;
}

}  // namespace hall
