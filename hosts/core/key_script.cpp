// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/key_script.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <iterator>
#include <string_view>

#include "files/regular_file.h"
#include "hosts/core/keyboard_layout.h"

namespace host {

namespace {

// The words of a line, split where the stream extraction of a word would split it.
std::vector<std::string_view> words(std::string_view line) {
    constexpr std::string_view space = " \t\n\v\f\r";
    std::vector<std::string_view> out;
    size_t i = 0;
    while ((i = line.find_first_not_of(space, i)) != std::string_view::npos) {
        // A word that ends the line has no space after it; min turns npos into the line's size,
        // and the next search then finds nothing.
        const size_t end = std::min(line.find_first_of(space, i), line.size());
        // The words are views into the caller's text and copy nothing, so they hold only as long
        // as that text does.
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

// "joy X Y B1 B2" or "joy none", after the time: empty when it reads, else what is wrong.
std::string read_joystick(const std::vector<std::string_view>& w, pc::JoystickState& js) {
    if (w.size() == 2 && w[1] == "none") {
        js.attached = false;
        return {};
    }
    // The word 'joy' is still w[0], so four values make five words and value k is w[k + 1].
    if (w.size() != 5) return "'joy' takes X Y B1 B2 (or 'none')";
    uint16_t v[4];
    for (size_t k = 0; k < 4; ++k) {
        const auto n = whole_number(w[k + 1], 65535);
        if (!n) return "bad 'joy' value";
        v[k] = static_cast<uint16_t>(*n);
    }
    if (v[2] > 1 || v[3] > 1) return "joystick buttons are 0 or 1";
    js = {true, v[0], v[1], v[2] == 1, v[3] == 1};
    return {};
}

// The keys after the time: empty when every one is known, else what is wrong.
std::string read_keys(const std::vector<std::string_view>& w, uint64_t ms, std::vector<ScriptEvent>& events) {
    for (const std::string_view t : w) {
        const auto k = stroke_for_token(t);
        if (!k) return "unknown key '" + std::string(t) + "'";
        // Keys on one line share its time and keep their order: "100 a b" gives two events at 100.
        // Keys before an unknown one stay in events, so a failed parse can leave the script partly
        // filled.
        events.push_back({ms, ScriptEvent::Kind::key, *k, {}});
    }
    return {};
}

// Turns lines into entries of the caller's KeyScript, one call a line in file order. The last time
// seen is carried from line to line, so one reader has to serve the whole script.
class ScriptReader {
  public:
    explicit ScriptReader(KeyScript& out) : out_(out) {}

    // One line; empty when it reads, else what is wrong.
    std::string line(std::string_view text) {
        std::vector<std::string_view> w = words(text);
        // A '#' opens a comment only as the first word; in "100 # x" it is a key like x. words()
        // returns no empty word, so w[0][0] exists.
        if (w.empty() || w[0][0] == '#') return {};
        if (w[0] == "ticks") {
            const auto t = w.size() > 1 ? whole_number(w[1], UINT32_MAX) : std::nullopt;
            if (!t) return "'ticks' needs a whole number";
            // A later 'ticks' line replaces an earlier one, and it may stand between events, as it
            // carries no time.
            out_.ticks = static_cast<uint32_t>(*t);
            return {};
        }
        const std::string first(w[0]);
        const auto ms = whole_number(first);
        if (!ms) return "expected a time in milliseconds, found '" + first + "'";
        if (*ms > max_time_ms) return "time " + first + " is beyond the last, " + std::to_string(max_time_ms);
        // Equal times pass, so several lines may share a millisecond: after 100, another 100 is
        // read and 99 is refused.
        if (*ms < last_ms_) return "time " + first + " goes back before " + std::to_string(last_ms_);
        last_ms_ = *ms;
        // With the time gone, w[0] is the word after it, which is what read_joystick() and
        // read_keys() count from.
        w.erase(w.begin());
        if (w.empty()) return "no key after the time";
        if (w[0] == "quit") {
            if (w.size() != 1) return "'quit' takes nothing after it";
            out_.events.push_back(ScriptEvent{*ms, ScriptEvent::Kind::quit, {}, {}});
            return {};
        }
        if (w[0] != "joy") return read_keys(w, *ms, out_.events);
        ScriptEvent e{*ms, ScriptEvent::Kind::joystick, {}, {}};
        std::string wrong = read_joystick(w, e.joystick);
        if (wrong.empty()) out_.events.push_back(e);
        return wrong;
    }

  private:
    KeyScript& out_;
    uint64_t last_ms_ = 0;
};

bool parse_text(std::string_view text, KeyScript& out, std::string& error) {
    ScriptReader reader(out);
    int line_no = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        ++line_no;
        // On a last line without a newline nl is npos, and substr takes all that is left. A
        // carriage return before the newline counts as space in words(), so both kinds of line
        // ending read alike.
        const std::string wrong = reader.line(text.substr(0, nl));
        if (!wrong.empty()) {
            error = "line " + std::to_string(line_no) + ": " + wrong;
            return false;
        }
        // A newline at the very end leaves the text empty and the loop stops, so no extra line is
        // counted.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    return true;
}

}  // namespace

bool parse_key_script(std::istream& in, KeyScript& out, std::string& error) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse_text(text, out, error);
}

bool load_key_script(const std::string& path, KeyScript& out, std::string& error) {
    std::vector<uint8_t> bytes;
    int error_number = 0;
    if (!files::read_regular(path, bytes, error_number)) {
        error = "cannot read key script '" + path + "': " + files::read_error_text(error_number);
        return false;
    }
    std::string inner;
    if (!parse_text({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, out, inner)) {
        error = path + ": " + inner;
        return false;
    }
    return true;
}

std::string joystick_line(uint64_t ms, const pc::JoystickState& js) {
    // The counts and buttons of an absent stick are not written, so they do not come back when the
    // line is read.
    if (!js.attached) return std::to_string(ms) + " joy none";
    return std::to_string(ms) + " joy " + std::to_string(js.x_count) + " " + std::to_string(js.y_count) +
           " " + (js.button1 ? "1" : "0") + " " + (js.button2 ? "1" : "0");
}

}  // namespace host
