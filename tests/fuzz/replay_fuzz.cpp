// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// libFuzzer target: arbitrary bytes as what a server verifying replays reads and writes: a
// replay's header, a replays folder's "places" file, and the JSON of a verdict. A header that is
// taken reads back the same when written again; "places" reads back what it says; the JSON is
// valid whatever the bytes, and gives back every string that was UTF-8.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "entry/replay_verify.h"
#include "launcher/replay_format.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::expect;

// --- a small JSON reader: whether text is one JSON value, and the strings it holds ---------------

class Json {
  public:
    // Keeps only a view, so the text must outlive the reader; the decoded strings are copies of
    // their own.
    explicit Json(std::string_view text) : s_(text) {}
    // The whole text is one value; its strings, decoded to UTF-8, go to strings().
    bool whole() {
        // Leftover text fails: in "1 2" the value ends after 1, and the position is then short of
        // the end.
        space();
        if (!value()) return false;
        space();
        return at_ == s_.size();
    }
    // In the order in which they close, object keys included, since members() reads a key with the
    // same string().
    const std::vector<std::string>& strings() const { return strings_; }

  private:
    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r'))
            ++at_;
    }
    // Moves on only when the character matches, so callers can try one after another from the same
    // place.
    bool take(char c) {
        if (at_ >= s_.size() || s_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Near the end substr gives a shorter piece, which cannot equal the word. The position must
    // never pass the end, or substr would throw.
    bool word(std::string_view w) {
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    // Picks the reader by the first character, which is left for that reader to consume. Nesting
    // beyond 64 levels is refused, which bounds the recursion with members(). The early return
    // does not lower depth_ again; that does no harm, as a failure anywhere fails the whole text.
    bool value() {
        if (at_ >= s_.size() || ++depth_ > 64) return false;
        bool ok = false;
        const char c = s_[at_];
        if (c == '{')
            ok = members('}', true);
        else if (c == '[')
            ok = members(']', false);
        else if (c == '"')
            ok = string();
        else if (c == '-' || (c >= '0' && c <= '9'))
            ok = number();
        else
            ok = word("true") || word("false") || word("null");
        --depth_;
        return ok;
    }
    // Reads arrays and objects alike; value() has already seen the opening bracket, so it is
    // skipped unchecked. An empty pair is taken only here, before the loop. After a comma another
    // item must follow, so "[1,]" is refused: value() finds no value at the bracket.
    bool members(char close, bool object) {
        ++at_;
        space();
        if (take(close)) return true;
        for (;;) {
            space();
            if (object && (!string() || (space(), !take(':')))) return false;
            space();
            if (!value()) return false;
            space();
            if (take(close)) return true;
            if (!take(',')) return false;
        }
    }
    // Whole numbers only. "0" and "-5" pass; "-" has no digits and "01" has a leading zero. In
    // "1.5" this stops after the 1, and the caller then refuses the point.
    bool number() {
        take('-');
        const size_t digits = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
        return at_ > digits && (s_[digits] != '0' || at_ == digits + 1);
    }
    // Appends one code point as UTF-8, in one to four bytes. 0xE9 takes two: 0xC0 | 3 gives 0xC3,
    // and 0x80 | 0x29 gives 0xA9. string() hands over no surrogate and nothing above 0x10FFFF.
    static void put(std::string& out, uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Exactly four hex digits of either case, the highest first: "00e9" gives 0xE9. On failure the
    // position may stop midway, which is harmless because the whole read fails.
    bool hex4(uint32_t& c) {
        c = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ >= s_.size()) return false;
            const char h = s_[at_];
            const int v = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (v < 0) return false;
            c = c << 4 | static_cast<uint32_t>(v);
        }
        return true;
    }
    // Only what json_string writes is taken: printable ASCII, and escapes of whole code points.
    bool string() {
        if (!take('"')) return false;
        std::string out;
        for (;;) {
            if (at_ >= s_.size()) return false;
            const auto c = static_cast<unsigned char>(s_[at_++]);
            if (c == '"') break;
            if (c < 0x20 || c >= 0x7F) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            if (e == '"' || e == '\\' || e == '/') {
                out += e;
                continue;
            }
            uint32_t code = 0;
            // A low surrogate may not come first; it is valid only as the second half of the pair
            // read below.
            if (e != 'u' || !hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low = 0;
                if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600. The largest pair gives 0x10FFFF, so no upper check is needed.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            put(out, code);
        }
        strings_.push_back(std::move(out));
        return true;
    }

    std::string_view s_;
    size_t at_ = 0;
    int depth_ = 0;
    std::vector<std::string> strings_;
};

// Strict UTF-8: cut-off sequences, overlong forms, surrogates and values above 0x10FFFF are all
// refused. json_pass uses it both to judge the decoded output and to decide whether the input must
// come back unchanged.
bool utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // How many bytes follow the lead byte; 9 marks a byte that cannot lead. 0xC0 and 0xC1 are
        // among those, as they could only start overlong forms.
        const size_t more = c < 0x80                 ? 0
                            : c >= 0xC2 && c <= 0xDF ? 1
                            : c >= 0xE0 && c <= 0xEF ? 2
                            : c >= 0xF0 && c <= 0xF4 ? 3
                                                     : 9;
        if (more == 9 || i + more >= s.size() + (more == 0)) return false;
        // Keeps the lead byte's own bits: five, four or three of them for one, two or three
        // following bytes.
        uint32_t code = more == 0 ? c : c & (0x3Fu >> more);
        for (size_t k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = code << 6 | (d & 0x3Fu);
        }
        // Two-byte forms need no check here, since a lead of 0xC2 already means at least 0x80. The
        // bytes E0 80 80 give 0, which is overlong, and ED A0 80 give 0xD800, a surrogate.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += more + 1;
    }
    return true;
}

// --- the passes -----------------------------------------------------------------------------------

void header_pass(std::string_view text) {
    launcher::ReplayHeader h;
    std::string error;
    if (!launcher::read_replay_header(text, "in.keys", h, error)) {
        expect(error.find("in.keys") != std::string::npos, "a refused header without the file's name");
        return;
    }
    // Written again as the game writes a header (with CRLF line ends), it reads the same.
    std::string again = "# Snapfit replay\r\n";
    // An empty field gets no line at all, and must read back as empty.
    if (!h.date.empty()) again += "# date: " + h.date + "\r\n";
    if (!h.version.empty()) again += "# version: " + h.version + "\r\n";
    if (!h.players.empty()) again += "# players: " + launcher::players_text(h.players) + "\r\n";
    if (!h.level.empty()) again += "# level: " + h.level + "\r\n";
    for (const std::string& m : h.matches) again += "# " + m + "\r\n";
    // Writing out can make the header longer than it was, so one over the limit is passed over
    // instead of being counted as a finding.
    if (again.size() > launcher::max_header_bytes) return;
    again += "100 Esc\r\n";
    launcher::ReplayHeader back;
    expect(launcher::read_replay_header(std::string_view(again), "again.keys", back, error),
           "a header written again is refused");
    expect(back.date == h.date && back.version == h.version && back.players == h.players &&
               back.level == h.level && back.matches == h.matches,
           "a header written again reads otherwise");
}

void places_pass(std::string_view text) {
    std::istringstream in{std::string(text)};
    const launcher::Places places = launcher::read_places(in);
    for (const auto& [n, file] : places)
        expect(file.find('/') == std::string::npos, "a place's replay in another folder");
    std::istringstream again(launcher::places_text(places));
    // The parsed places are compared, not the text, so the input may be laid out differently from
    // what places_text writes.
    expect(launcher::read_places(again) == places, "places written again read otherwise");
}

void json_pass(std::string_view text) {
    const std::string quoted = launcher::json_string(text);
    Json one(quoted);
    // expect does not return on failure, so the lines below can rely on there being exactly one
    // string.
    expect(one.whole() && one.strings().size() == 1, "a string's JSON is not one JSON string");
    expect(utf8(one.strings()[0]), "a string's JSON holds no UTF-8");
    // Bytes that are not UTF-8 cannot come back as they were; for them only the two checks above
    // hold.
    if (utf8(text)) expect(one.strings()[0] == text, "a UTF-8 string's JSON gives back another");

    // A whole verdict over strings cut from the input: one JSON object.
    entry::Verdict v;
    // The last piece takes the remainder: 8 bytes are cut into 2, 2 and 4. A cut may fall inside a
    // character, so even UTF-8 input can give pieces that are not.
    const size_t third = text.size() / 3;
    pc::MatchReport m;
    m.level = 2;
    m.players = {{std::string(text.substr(0, third)), true, 5, 60}, {"ELECTRO", false, -1, 0}};
    m.result = std::string(text.substr(third, third));
    m.winner = std::string(text.substr(2 * third));
    m.at_ms = 1000;
    v.played = {m, m};
    v.mismatch = entry::visible(std::string(text));
    const std::string json = entry::verdict_json(std::string(text), v);
    Json all(json);
    // Only the syntax is checked here; the strings inside are not compared with what went in.
    expect(all.whole(), "a verdict's JSON is not valid JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A view without a copy: the three passes read the same bytes, and a finding in one aborts
    // before the next.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    header_pass(text);
    places_pass(text);
    json_pass(text);
    return 0;
}
