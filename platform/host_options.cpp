/*
 * Turns text into settings and key events, and live play back into the same text. One number
 * reader serves both the command line and the script, so both take the same digits and refuse the
 * same overflow. Each parser fills its result as it goes and stops at the first mistake with a
 * message in error, so after a false return the result may be partly filled. The recorder writes
 * lines in the form the script parser reads, with the starting tick count at the head, which lets
 * a recorded session be replayed.
 */
#include "platform/host_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>

#include "platform/keyboard_layout.h"

namespace pc {

namespace {

// Writes v only on success. A leading sign is turned away here because strtoull would accept it
// and wrap "-1" round to 18446744073709551615.
bool parse_u64(const std::string& s, uint64_t& v) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    // strtoull reports overflow through errno alone and never clears it, so a value left from an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const unsigned long long x = std::strtoull(s.c_str(), &end, 10);
    // end must reach the terminator: for "12ms" it stops at the m, and the text is refused instead
    // of being read as 12.
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    v = x;
    return true;
}

bool parse_u32(const std::string& s, uint32_t& v) {
    uint64_t x = 0;
    // 4294967296 passes the 64-bit reader but is refused here; the cast below would cut it to 0.
    if (!parse_u64(s, x) || x > 0xFFFFFFFFull) return false;
    v = static_cast<uint32_t>(x);
    return true;
}

}  // namespace

// A later option overrides an earlier one of the same name, except --snap, which adds to a list.
// --help and --version only set flags and parsing goes on, so a bad option after them still gives
// an error.
bool parse_host_options(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    // Moves the caller's loop index on to the value, so that the loop doesn't read it again as an
    // option. The next argument is taken whatever it looks like.
    auto value_of = [&](int& i, const std::string& opt, std::string& v) {
        if (i + 1 >= argc) {
            error = opt + " needs a value";
            return false;
        }
        v = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        // --opt=value is accepted as well as --opt value
        const size_t eq = a.find('=');
        // Only the first equals sign splits: "--wav=a=b.wav" gives the option --wav and the value
        // "a=b.wav".
        bool has_inline = a.rfind("--", 0) == 0 && eq != std::string::npos;
        if (has_inline) {
            v = a.substr(eq + 1);
            a = a.substr(0, eq);
        }
        // With an inline value the second half is not evaluated, so i stays put and the next
        // argument is still read as an option.
        auto need = [&](const std::string& opt) { return has_inline || value_of(i, opt, v); };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--real-start") {
            out.real_start = true;
        } else if (a == "--skip-title") {
            out.skip_title = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--keys") {
            if (!need(a)) return false;
            out.keys_file = v;
        } else if (a == "--record") {
            if (!need(a)) return false;
            out.record_file = v;
        } else if (a == "--wav") {
            if (!need(a)) return false;
            out.wav_file = v;
        } else if (a == "--ticks") {
            if (!need(a)) return false;
            uint32_t t = 0;
            if (!parse_u32(v, t)) {
                error = "--ticks takes a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            out.ticks = t;
        } else if (a == "--until") {
            if (!need(a)) return false;
            uint64_t ms = 0;
            if (!parse_u64(v, ms)) {
                error = "--until takes virtual milliseconds, not '" + v + "'";
                return false;
            }
            out.until_ms = ms;
        } else if (a == "--snap") {
            if (!need(a)) return false;
            const size_t colon = v.find(':');
            uint64_t ms = 0;
            // The first colon splits, so a file name may hold more of them. For "1500:" the colon
            // is at 4 and the size is 5, so the last test refuses the empty name.
            if (colon == std::string::npos || !parse_u64(v.substr(0, colon), ms) || colon + 1 >= v.size()) {
                error = "--snap takes MS:FILE.png, not '" + v + "'";
                return false;
            }
            out.snaps.push_back({ms, v.substr(colon + 1)});
        } else if (a == "--speed") {
            if (!need(a)) return false;
            char* end = nullptr;
            const double f = std::strtod(v.c_str(), &end);
            // strtod also reads "nan" and "inf". The range is tested in the positive and then
            // negated because every comparison with NaN is false, so NaN is refused too.
            if (end == v.c_str() || *end != '\0' || !(f >= 0.01 && f <= 1000.0)) {
                error = "--speed takes a factor from 0.01 to 1000, not '" + v + "'";
                return false;
            }
            out.speed = f;
        } else if (a == "--scale") {
            if (!need(a)) return false;
            uint32_t n = 0;
            if (!parse_u32(v, n) || n < 1 || n > 16) {
                error = "--scale takes a whole number from 1 to 16, not '" + v + "'";
                return false;
            }
            out.scale = static_cast<int>(n);
        } else {
            // Quotes the argument as typed, since a may have been cut at its equals sign.
            error = "unknown option '" + std::string(argv[i]) + "' (try --help)";
            return false;
        }
    }
    return true;
}

std::string host_usage(const std::string& program, bool session) {
    std::string text = "Usage: " + program + " [OPTION]...\n\n";
    if (session) text += "  --skip-title        start the session with the game\n";
    text +=
        "  --headless          no window, no audio device, no pacing to real time\n"
        "  --keys FILE         feed keys from a script (MS KEY [KEY...] lines)\n"
        "  --record FILE       write the keys and stick changes of this session as a script\n"
        "  --ticks N           the BIOS tick count at start\n"
        "  --snap MS:FILE.png  headless only: save the screen as a 320x200 PNG at\n"
        "                      virtual time MS (repeatable)\n"
        "  --wav FILE          headless only: render the speaker into a 16-bit mono WAV\n"
        "  --until MS          stop at virtual time MS with exit status 3\n"
        "  --speed F           machine speed factor (default 1)\n"
        "  --scale N           window only: the picture at N times its 200 lines, at 4:3\n"
        "  --fullscreen        window only: start in fullscreen (Alt+Enter or F11 toggles)\n"
        "  --real-start        window only: let the start-up calibration take its five\n"
        "                      real seconds\n"
        "  --help, --version\n";
    if (session)
        text +=
            "\nVirtual time (MS, and the times of a key script) counts from the start of the\n"
            "session, on across the programs. With --keys the session plays on a scratch copy\n"
            "of the scores.\n";
    return text;
}

// Appends to out.events in file order, with times that never decrease. A ticks line may stand
// anywhere, and the last one wins.
bool parse_key_script(std::istream& in, KeyScript& out, std::string& error) {
    std::string line;
    int line_no = 0;
    uint64_t last_ms = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first) || first[0] == '#') continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(line_no) + ": " + what;
            return false;
        };
        if (first == "ticks") {
            std::string n;
            uint32_t t = 0;
            if (!(ls >> n) || !parse_u32(n, t)) return fail("'ticks' needs a whole number");
            out.ticks = t;
            continue;
        }
        uint64_t ms = 0;
        if (!parse_u64(first, ms)) return fail("expected a time in milliseconds, found '" + first + "'");
        // Equal times are allowed: two lines at 500 keep their order, while 400 after 500 is an
        // error.
        if (ms < last_ms) return fail("time " + first + " goes back before " + std::to_string(last_ms));
        last_ms = ms;
        std::vector<std::string> tokens;
        std::string tok;
        while (ls >> tok) tokens.push_back(tok);
        if (tokens.empty()) return fail("no key after the time");
        // Checked before the key lookup, so "joy" right after the time is never taken for a key.
        if (tokens[0] == "joy") {
            ScriptEvent e{ms, ScriptEvent::Kind::joystick, {}, {}};
            if (tokens.size() == 2 && tokens[1] == "none") {
                e.joystick.attached = false;
            } else {
                uint32_t v[4];
                if (tokens.size() != 5) return fail("'joy' takes X Y B1 B2 (or 'none')");
                // The limit of 65535 lets the counts be narrowed to 16 bits below without loss.
                // "250 joy 120 95 1 0" gives x 120, y 95, the first button down and the second up.
                for (int k = 0; k < 4; ++k)
                    if (!parse_u32(tokens[k + 1], v[k]) || v[k] > 65535) return fail("bad 'joy' value");
                if (v[2] > 1 || v[3] > 1) return fail("joystick buttons are 0 or 1");
                e.joystick = {true, static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), v[2] == 1,
                              v[3] == 1};
            }
            out.events.push_back(e);
            continue;
        }
        for (const std::string& t : tokens) {
            auto k = stroke_for_token(t);
            if (!k) return fail("unknown key '" + t + "'");
            // Several keys on one line become separate events at the same time, in the order
            // written.
            out.events.push_back({ms, ScriptEvent::Kind::key, *k, {}});
        }
    }
    return true;
}

bool load_key_script(const std::string& path, KeyScript& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read key script '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string inner;
    if (!parse_key_script(f, out, inner)) {
        error = path + ": " + inner;
        return false;
    }
    return true;
}

std::string joystick_line(uint64_t ms, const JoystickState& js) {
    if (!js.attached) return std::to_string(ms) + " joy none";
    return std::to_string(ms) + " joy " + std::to_string(js.x_count) + " " + std::to_string(js.y_count) +
           " " + (js.button1 ? "1" : "0") + " " + (js.button2 ? "1" : "0");
}

// Closes any recording still open first, so its handle isn't lost, and empties an existing file.
// On failure out_ stays null, and the calls that record do nothing.
bool KeyRecorder::open(const std::string& path, uint32_t start_ticks, std::string& error) {
    close();
    out_ = std::fopen(path.c_str(), "w");
    if (out_ == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fprintf(out_, "# recorded session: replay with --keys\nticks %u\n", start_ticks);
    std::fflush(out_);
    return true;
}

void KeyRecorder::key(uint64_t ms, KeyStroke k) {
    if (out_ == nullptr) return;
    std::fprintf(out_, "%llu %s\n", static_cast<unsigned long long>(ms), token_for_stroke(k).c_str());
    // Flushed line by line, so that a program that dies suddenly doesn't take buffered keys with
    // it.
    std::fflush(out_);
}

void KeyRecorder::joystick(uint64_t ms, const JoystickState& js) {
    if (out_ == nullptr) return;
    std::fprintf(out_, "%s\n", joystick_line(ms, js).c_str());
    std::fflush(out_);
}

void KeyRecorder::close() {
    if (out_ != nullptr) std::fclose(out_);
    // Null marks the recorder as closed, so a second close does nothing and no later call writes
    // to the freed stream.
    out_ = nullptr;
}

}  // namespace pc
