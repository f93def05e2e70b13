/*
 * Turns the command line into a HostOptions and a text key script into a list of timed events, and
 * writes such a script out again while a session runs. The number helpers at the top serve both
 * parsers, so options and script lines take the same digits and the same latest time. A script is
 * read into memory whole before it is parsed. Recording runs the other way through KeyRecorder:
 * open, then key and joystick lines, then close, which is where a failed write is reported.
 */
#include "platform/host/host_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <sstream>

#include "platform/host/keyboard_layout.h"

namespace pc {

namespace {

// strtoull would accept a sign and turn "-1" into 18446744073709551615, so a leading one is
// refused here. v is written only on success.
bool parse_u64(const std::string& s, uint64_t& v) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    // strtoull reports overflow through errno and leaves an old value there on success, so it has
    // to be cleared first.
    errno = 0;
    char* end = nullptr;
    const unsigned long long x = std::strtoull(s.c_str(), &end, 10);
    // end must have reached the terminator, so "12x" is refused and not read as 12.
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    v = x;
    return true;
}

// A number that parses but lies beyond max_time_ms has already been stored in v when this returns
// false, so v counts only on true.
bool parse_ms(const std::string& s, uint64_t& v) {
    return parse_u64(s, v) && v <= max_time_ms;
}

// UINT64_MAX / 1000000 rounds down, so this reads "from 0 to 18446744073709".
const std::string ms_range = "from 0 to " + std::to_string(max_time_ms);

// Going through 64 bits makes 4294967296 a refusal; a direct cast would wrap it to 0.
bool parse_u32(const std::string& s, uint32_t& v) {
    uint64_t x = 0;
    if (!parse_u64(s, x) || x > 0xFFFFFFFFull) return false;
    v = static_cast<uint32_t>(x);
    return true;
}

}  // namespace

// Options are stored in out as they are met, so after a failure out still holds those before the
// bad one. A repeated option overrides the earlier one, except --snap, which adds to the list.
bool parse_host_options(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    // i is taken by reference so that the main loop steps over the value. The next argument is
    // used whatever it looks like: "--keys --headless" names a key file called "--headless".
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
        // Only arguments that start with "--" are split, and at the first '=', so
        // "--snap=5:a=b.png" keeps "5:a=b.png" as its value.
        bool has_inline = a.rfind("--", 0) == 0 && eq != std::string::npos;
        if (has_inline) {
            v = a.substr(eq + 1);
            a = a.substr(0, eq);
        }
        // An inline value is already in v, and then the next argument is left alone.
        auto need = [&](const std::string& opt) { return has_inline || value_of(i, opt, v); };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--no-pause") {
            out.no_pause = true;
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
            if (!parse_ms(v, ms)) {
                error = "--until takes virtual milliseconds " + ms_range + ", not '" + v + "'";
                return false;
            }
            out.until_ms = ms;
        } else if (a == "--snap") {
            if (!need(a)) return false;
            // The first colon splits, so a file name may contain more of them: "1500:a:b.png" is
            // time 1500 and file "a:b.png".
            const size_t colon = v.find(':');
            uint64_t ms = 0;
            // The npos test has to come first, because colon + 1 would wrap to 0. "1500:" fails
            // the last test, since nothing follows the colon.
            if (colon == std::string::npos || !parse_ms(v.substr(0, colon), ms) || colon + 1 >= v.size()) {
                error = "--snap takes MS:FILE.png with MS " + ms_range + ", not '" + v + "'";
                return false;
            }
            out.snaps.push_back({ms, v.substr(colon + 1)});
        } else if (a == "--speed") {
            if (!need(a)) return false;
            char* end = nullptr;
            const double f = std::strtod(v.c_str(), &end);
            // The range is tested in the negative so that "nan", which strtod accepts, is refused
            // too: every comparison with it is false.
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
            // a has lost any "=value" by now, so the message quotes the argument as it was typed.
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
        "  --no-pause          window only: keep running while the window has no focus\n"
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

// A line is blank, a comment, "ticks N", or a time followed by either one joystick state or one or
// more keys. Events go into out line by line, so those before a malformed line stay there when
// this returns false.
bool parse_key_script(std::istream& in, KeyScript& out, std::string& error) {
    std::string line;
    int line_no = 0;
    uint64_t last_ms = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string first;
        // A blank line yields no first word. '#' starts a comment only at the first word; later on
        // the line it is read as part of a token.
        if (!(ls >> first) || first[0] == '#') continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(line_no) + ": " + what;
            return false;
        };
        if (first == "ticks") {
            std::string n;
            uint32_t t = 0;
            if (!(ls >> n) || !parse_u32(n, t)) return fail("'ticks' needs a whole number");
            // A later ticks line replaces an earlier one, and it does not affect the event times.
            out.ticks = t;
            continue;
        }
        uint64_t ms = 0;
        if (!parse_u64(first, ms)) return fail("expected a time in milliseconds, found '" + first + "'");
        if (ms > max_time_ms)
            return fail("time " + first + " is beyond the last, " + std::to_string(max_time_ms));
        // Equal times are allowed. A step back is not, because ScriptPlayer takes events in list
        // order and stops at the first that is not yet due.
        if (ms < last_ms) return fail("time " + first + " goes back before " + std::to_string(last_ms));
        last_ms = ms;
        std::vector<std::string> tokens;
        std::string tok;
        while (ls >> tok) tokens.push_back(tok);
        if (tokens.empty()) return fail("no key after the time");
        // "joy" is tested before the key lookup and claims the whole line, so keys and a stick
        // change need separate lines, which may share a time.
        if (tokens[0] == "joy") {
            ScriptEvent e{ms, ScriptEvent::Kind::joystick, {}, {}};
            if (tokens.size() == 2 && tokens[1] == "none") {
                e.joystick.attached = false;
            } else {
                uint32_t v[4];
                if (tokens.size() != 5) return fail("'joy' takes X Y B1 B2 (or 'none')");
                for (int k = 0; k < 4; ++k)
                    if (!parse_u32(tokens[k + 1], v[k]) || v[k] > 65535) return fail("bad 'joy' value");
                // X and Y were held to 65535 above, so the casts to uint16_t below lose nothing.
                if (v[2] > 1 || v[3] > 1) return fail("joystick buttons are 0 or 1");
                e.joystick = {true, static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), v[2] == 1,
                              v[3] == 1};
            }
            out.events.push_back(e);
            continue;
        }
        // Each key becomes an event of its own with the line's time, so a line with three keys
        // adds three events in the order written.
        for (const std::string& t : tokens) {
            auto k = stroke_for_token(t);
            if (!k) return fail("unknown key '" + t + "'");
            out.events.push_back({ms, ScriptEvent::Kind::key, *k, {}});
        }
    }
    return true;
}

bool load_key_script(const std::string& path, KeyScript& out, std::string& error) {
    auto refuse = [&](const char* why) {
        error = "cannot read key script '" + path + "': " + why;
        return false;
    };
    // Not waiting on the open: a named pipe or a device is refused, not read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    // The check is made on the open descriptor, not on the path, so the file checked is the one
    // read below.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt the read before any data arrives; that is no error, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept because close may change errno before the message is built.
            const int e = errno;
            ::close(fd);
            return refuse(std::strerror(e));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    std::istringstream f(text);
    std::string inner;
    if (!parse_key_script(f, out, inner)) {
        error = path + ": " + inner;
        return false;
    }
    return true;
}

// Gives a line that parse_key_script reads back to the same state: at 1500 ms, counts 100 and 200
// with only the first button down give "1500 joy 100 200 1 0".
std::string joystick_line(uint64_t ms, const JoystickState& js) {
    if (!js.attached) return std::to_string(ms) + " joy none";
    return std::to_string(ms) + " joy " + std::to_string(js.x_count) + " " + std::to_string(js.y_count) +
           " " + (js.button1 ? "1" : "0") + " " + (js.button2 ? "1" : "0");
}

// A recording still open is closed first and its result dropped. The header line carries the tick
// count, so a replay can start from the same one.
bool KeyRecorder::open(const std::string& path, uint32_t start_ticks, std::string& error) {
    std::string ignored;
    close(ignored);
    // Written in place as it goes: a session cut short keeps what it typed.
    if (!output_.open(path, OutputFile::Kind::in_place, /*seekable=*/false, error)) return false;
    out_ = output_.file();
    path_ = path;
    error_number_ = 0;
    // A failure to write this header does not fail open; like that of any later line, it is kept
    // for close.
    line("# recorded session: replay with --keys\nticks " + std::to_string(start_ticks));
    return true;
}

// Each line goes out at once, so that a session cut short keeps what it typed.
void KeyRecorder::line(const std::string& text) {
    // Without an open recording this does nothing, so callers such as ScriptPlayer::admit need not
    // ask first.
    if (out_ == nullptr) return;
    // Cleared so that a stale value is not taken for the cause; a failure that sets no errno is
    // stored as EIO.
    errno = 0;
    if ((std::fprintf(out_, "%s\n", text.c_str()) < 0 || std::fflush(out_) != 0) && error_number_ == 0)
        error_number_ = errno != 0 ? errno : EIO;
}

void KeyRecorder::key(uint64_t ms, KeyStroke k) {
    line(std::to_string(ms) + " " + token_for_stroke(k));
}

void KeyRecorder::joystick(uint64_t ms, const JoystickState& js) {
    line(joystick_line(ms, js));
}

// out_ is only borrowed from output_, whose finish closes the stream. A second call finds it null
// and returns true, so a write failure is reported once.
bool KeyRecorder::close(std::string& error) {
    if (out_ == nullptr) return true;
    out_ = nullptr;
    // Handed over before finish, so that the message names the first failure and not a later one.
    if (error_number_ != 0) output_.fail(error_number_);
    return output_.finish(error);
}

// A failure found here has nowhere to go, so a caller that wants to know must call close first.
KeyRecorder::~KeyRecorder() {
    std::string ignored;
    close(ignored);
}

// A status other than 0 is kept even when the recording failed: 3 stays 3, while 0 becomes 1.
int finish_recording(KeyRecorder& recorder, const char* program, int status) {
    std::string error;
    if (recorder.close(error)) return status;
    std::fprintf(stderr, "%s: --record: %s\n", program, error.c_str());
    return status == 0 ? 1 : status;
}

}  // namespace pc
