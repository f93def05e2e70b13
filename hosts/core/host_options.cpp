// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/host_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace host {

namespace {

// Where an option works. Elsewhere it is ignored, unless it is refused there: an option whose
// file would never be written.
enum Where : uint8_t {
    headless = 1,
    window = 2,
    page = 4,
    everywhere = headless | window | page,
    // This bit and the next are rules, not hosts: they share the byte with the host bits, and code
    // that compares hosts must mask them out with everywhere.
    session_only = 8,  // snapfit and the page, which run the title and the game; not one alone
    refused_elsewhere = 16,
};

// Sets what the option sets from its value (a switch has none); false when the value is wrong.
using Setter = bool (*)(HostOptions&, std::string_view value);
// Whether the options ask for what the option does, where it may be refused.
using Given = bool (*)(const HostOptions&);

// One row of the table that drives everything here: parsing finds the row by name or alias and
// calls set, the host check asks given, and the usage text prints name, value and help. A new
// option needs only a row, and a field in HostOptions for its setter to fill.
struct Option {
    std::string_view name;
    std::string_view value;  // as --help names it; empty for a switch
    uint8_t where;
    std::string_view help;   // a '\n' goes on in the next line
    std::string_view takes;  // the values it takes, for the message about a wrong one
    Setter set;
    // Left null, the option is never refused, whatever its where says, because check_host_options
    // skips the row.
    Given given = nullptr;
    std::string_view alias = {};
};

// An empty name is refused, as in "--keys=", though the field has been overwritten by then;
// parsing stops at that point.
bool file_name(std::string& to, std::string_view v) {
    to = v;
    return !v.empty();
}

template <typename T>
bool into(std::optional<T>& to, std::optional<uint64_t> v) {
    if (v) to = static_cast<T>(*v);
    return v.has_value();
}

// Both bounds are allowed, and a refused value leaves the field as it was.
bool factor(double& to, std::string_view v) {
    const auto f = decimal_number(v);
    if (!f || *f < 0.01 || *f > 1000.0) return false;
    to = *f;
    return true;
}

// Splits at the first colon, so the file name may hold more of them: "500:a:b.png" saves at 500 ms
// to "a:b.png". A missing colon or an empty name, as in "500:", is refused. Each use adds to the
// list, where other options overwrite their earlier value.
bool snap(HostOptions& o, std::string_view v) {
    const size_t colon = v.find(':');
    if (colon == std::string_view::npos || colon + 1 >= v.size()) return false;
    const auto ms = whole_number(v.substr(0, colon), max_time_ms);
    if (ms) o.snaps.push_back({*ms, std::string(v.substr(colon + 1))});
    return ms.has_value();
}

// The value messages name the last virtual time as a number.
#define SNAPFIT_MS_RANGE "from 0 to 18446744073709"
// Ties the number written out in the messages to the limit the parser uses: changing one without
// the other stops the build.
static_assert(max_time_ms == 18446744073709u);

// In the order --help lists them.
constexpr std::array options{
    Option{"--skip-title", "", everywhere | session_only, "start the session with the game", "",
           [](HostOptions& o, std::string_view) { return o.skip_title = true; },
           [](const HostOptions& o) { return o.skip_title; }},
    Option{"--headless", "", headless | window, "no window, no audio device, no pacing to real time", "",
           [](HostOptions& o, std::string_view) { return o.headless = true; }},
    Option{"--keys", "FILE", everywhere, "feed keys from a script (MS KEY [KEY...] lines)", "a file name",
           [](HostOptions& o, std::string_view v) { return file_name(o.keys_file, v); }},
    Option{"--record", "FILE", headless | window | refused_elsewhere,
           "write the keys and stick changes of this session as a script", "a file name",
           [](HostOptions& o, std::string_view v) { return file_name(o.record_file, v); },
           [](const HostOptions& o) { return !o.record_file.empty(); }},
    Option{"--ticks", "N", everywhere, "the BIOS tick count at start", "a whole number from 0 to 4294967295",
           [](HostOptions& o, std::string_view v) { return into(o.ticks, whole_number(v, UINT32_MAX)); }},
    Option{"--snap", "MS:FILE.png", headless | refused_elsewhere,
           "save the screen as a 320x200 PNG at\nvirtual time MS (repeatable)",
           "MS:FILE.png with MS " SNAPFIT_MS_RANGE, snap,
           [](const HostOptions& o) { return !o.snaps.empty(); }},
    Option{"--wav", "FILE", headless | refused_elsewhere, "render the speaker into a 16-bit mono WAV",
           "a file name", [](HostOptions& o, std::string_view v) { return file_name(o.wav_file, v); },
           [](const HostOptions& o) { return !o.wav_file.empty(); }},
    Option{"--until", "MS", everywhere, "stop at virtual time MS with exit status 3",
           "virtual milliseconds " SNAPFIT_MS_RANGE,
           [](HostOptions& o, std::string_view v) { return into(o.until_ms, whole_number(v, max_time_ms)); }},
    Option{"--speed", "F", everywhere, "machine speed factor (default 1)", "a factor from 0.01 to 1000",
           [](HostOptions& o, std::string_view v) { return factor(o.speed, v); }},
    Option{"--pace", "F", window | page,
           "play F times as fast as real time\n(default 1; no sound at any other pace)",
           "a factor from 0.01 to 1000",
           [](HostOptions& o, std::string_view v) { return factor(o.real_time_factor, v); }},
    Option{"--scale", "N", window, "the picture at N times its 200 lines, at 4:3",
           "a whole number from 1 to 16",
           [](HostOptions& o, std::string_view v) {
               // The bound of 16 is checked by whole_number, the lower one here: 0 is a whole
               // number but is refused, and scale keeps its value.
               const auto n = whole_number(v, 16);
               if (n && *n >= 1) o.scale = static_cast<int>(*n);
               return n && *n >= 1;
           }},
    Option{"--fullscreen", "", window, "start in fullscreen (Alt+Enter or F11 toggles)", "",
           [](HostOptions& o, std::string_view) { return o.fullscreen = true; }},
    Option{"--no-pause", "", window, "keep running while the window has no focus", "",
           [](HostOptions& o, std::string_view) { return o.no_pause = true; }},
    Option{"--real-start", "", window, "let the start-up calibration take its five\nreal seconds", "",
           [](HostOptions& o, std::string_view) { return o.real_start = true; }},
    // Listed together on the last line of --help.
    Option{"--help", "", everywhere, "", "", [](HostOptions& o, std::string_view) { return o.help = true; },
           nullptr, "-h"},
    Option{"--version", "", everywhere, "", "",
           [](HostOptions& o, std::string_view) { return o.version = true; }},
};

#undef SNAPFIT_MS_RANGE

// Names must match in full; there are no abbreviations. The test for an empty alias matters:
// without it an empty argument would equal the alias of the first row that has none. The pointer
// leads into the constant table, so it stays valid.
const Option* find_option(std::string_view name) {
    for (const Option& o : options)
        if (name == o.name || (!o.alias.empty() && name == o.alias)) return &o;
    return nullptr;
}

constexpr uint8_t where_bit(HostKind host) {
    switch (host) {
        case HostKind::headless:
            return headless;
        case HostKind::window:
            return window;
        default:
            return page;
    }
}

// The options named in turn: "--a", "--a and --b", "--a, --b and --c".
std::string names_in_turn(const std::vector<std::string_view>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The word before the last name is "and", before the others a comma: for three names, i =
        // 1 gives ", " and i = 2 gives " and ".
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

// Walks the arguments after the program's name and stops at the first error, leaving in out
// whatever the earlier ones set. It judges each option by itself; whether the host can do it is
// left to check_host_options.
bool parse_host_options(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // --opt=value is accepted as well as --opt value
        std::optional<std::string_view> inline_value;
        const size_t eq = arg.find('=');
        // Only the first '=' splits, so "--keys=a=b.txt" gives the value "a=b.txt". Arguments with
        // a single dash are not split.
        if (arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            inline_value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const Option* o = find_option(arg);
        if (o == nullptr) {
            error = "unknown option '" + std::string(argv[i]) + "' (try --help)";
            return false;
        }
        std::string_view value;
        if (o->value.empty()) {
            // Tests that a value was given, not that it has text: "--headless=" is an error too.
            if (inline_value) {
                error = std::string(o->name) + " takes no value";
                return false;
            }
        } else if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < argc) {
            // The next argument is taken as it stands and skipped by the loop, even when it begins
            // with dashes.
            value = argv[++i];
        } else {
            error = std::string(arg) + " needs a value";
            return false;
        }
        // A switch gets an empty value here, and its setter returns the true it has just assigned,
        // so this message appears only for options that take a value.
        if (!o->set(out, value)) {
            error = std::string(o->name) + " takes " + std::string(o->takes) + ", not '" +
                    std::string(value) + "'";
            return false;
        }
    }
    return true;
}

// Looks at what the options ask for, not at the command line, so an option left at its default
// passes. A session-only option outside a session is reported at once; those refused by the host
// are gathered first, so that one message names them all.
bool check_host_options(const HostOptions& opts, HostKind host, bool session, std::string& error) {
    std::vector<std::string_view> refused;
    for (const Option& o : options) {
        if (o.given == nullptr || !o.given(opts)) continue;
        if ((o.where & session_only) != 0 && !session) {
            error = std::string(o.name) + " is an option of snapfit, which runs the title and the game";
            return false;
        }
        // Both conditions are needed: an option that does not work here but lacks
        // refused_elsewhere is silently ignored. For --record in the page, the page bit is missing
        // and the refusal bit is set, so it is refused.
        if ((o.where & where_bit(host)) == 0 && (o.where & refused_elsewhere) != 0) refused.push_back(o.name);
    }
    if (refused.empty()) return true;
    const bool one = refused.size() == 1;
    error = names_in_turn(refused);
    // This wording holds because the options refused in a window, --snap and --wav, work headless
    // only. A refused option that worked in the page as well would make it untrue.
    if (host == HostKind::window)
        error += one ? " works with --headless only" : " work with --headless only";
    else if (host == HostKind::page)
        error += one ? " does not work in the page" : " do not work in the page";
    else
        error += one ? " does not work with --headless" : " do not work with --headless";
    return false;
}

std::string host_usage(const std::string& program, bool session) {
    constexpr size_t help_column = 22;
    std::string text = "Usage: " + program + " [OPTION]...\n\n";
    std::string last_line;
    for (const Option& o : options) {
        if ((o.where & session_only) != 0 && !session) continue;
        // An empty help text is what sends an option to the shared last line, which becomes "
        // --help, --version".
        if (o.help.empty()) {
            last_line += (last_line.empty() ? "  " : ", ") + std::string(o.name);
            continue;
        }
        std::string head = "  " + std::string(o.name);
        if (!o.value.empty()) head += " " + std::string(o.value);
        // Pads to the help column, but leaves at least one space after a head that reaches it: "
        // --snap MS:FILE.png" has 20 characters and gets two spaces.
        head.resize(std::max(help_column, head.size() + 1), ' ');
        // Drops the two rule bits, or --snap, which carries refused_elsewhere, would not compare
        // equal to headless and would lose its "headless only: ".
        const uint8_t hosts = o.where & everywhere;
        const char* only = hosts == headless ? "headless only: " : hosts == window ? "window only: " : "";
        if (hosts == (window | page)) only = "window and page: ";
        std::string_view help = o.help;
        // Prints each part that ends in a line break; the rest follows after the loop. Once the
        // first line is out, the head turns into blanks and the host note is emptied, so that
        // continued lines align under the help column without repeating either.
        for (size_t nl; (nl = help.find('\n')) != std::string_view::npos; help = help.substr(nl + 1)) {
            text += head + only + std::string(help.substr(0, nl)) + "\n";
            head.assign(help_column, ' ');
            only = "";
        }
        text += head + only + std::string(help) + "\n";
    }
    text += last_line + "\n";
    if (session)
        text +=
            "\nVirtual time (MS, and the times of a key script) counts from the start of the\n"
            "session, on across the programs. With --keys the session plays on a scratch copy\n"
            "of the scores. A headless session ends with 0 where a game ends by itself once its\n"
            "script is used up.\n";
    return text;
}

}  // namespace host
