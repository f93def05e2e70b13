// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The options every program and the session take, which only change how the PC is presented.
// One table in host_options.cpp says what each option sets and where it works; the parser, the
// --help text and the check of a run's options all read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/text_numbers.h"

namespace host {

struct SnapRequest {
    uint64_t ms;
    std::string file;
};

struct HostOptions {
    bool headless = false;
    std::string keys_file;
    std::string record_file;
    std::optional<uint32_t> ticks;
    std::vector<SnapRequest> snaps;
    std::string wav_file;
    std::optional<uint64_t> until_ms;
    double speed = 1.0;
    // --pace: the window and the page let virtual time run this many times faster than real
    // time; the machine, and so everything the program does, is the same at any factor.
    double real_time_factor = 1.0;
    int scale = 0;  // 0: fit the desktop
    bool fullscreen = false;
    bool no_pause = false;  // the window runs on without the focus
    // The window paces the start-up calibration to real time too (five seconds of black).
    bool real_start = false;
    // The session starts with the game (snapfit only).
    bool skip_title = false;
    bool help = false;
    bool version = false;
};

// Parses argv[1..]; on a bad option or value returns false with a message in error.
bool parse_host_options(int argc, const char* const* argv, HostOptions& out, std::string& error);

// session: the launcher's text (--skip-title, and times that run on across the programs).
std::string host_usage(const std::string& program, bool session = false);

enum class HostKind : uint8_t { headless, window, page };

// Whether a run on this host (session: the title and the game in one, as snapfit and the page
// run them) can do what the options ask. An option that would write a file this host never
// writes is refused, with a message; one that only presents the PC elsewhere is ignored.
bool check_host_options(const HostOptions& opts, HostKind host, bool session, std::string& error);

// The start tick count a headless run uses when neither --ticks nor the script sets one.
inline constexpr uint32_t headless_default_ticks = 1000000;

}  // namespace host
