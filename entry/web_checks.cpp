// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// What the page asks of the programs' own code before anything runs: whether its options are
// the program's, whether a key script reads, and whether a score table loads as the game loads
// it. Each returns an empty text when all is well, else the reason, kept until the next call.
#include <emscripten.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/core/host_common.h"
#include "hosts/core/host_options.h"
#include "hosts/core/key_script.h"
#include "library/resource/container.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"

namespace {
std::string g_reason;

// The game's table, as the game loads it.
bool table_loads() {
    namespace e = lib::entries;
    std::array<uint8_t, e::score_names_size> names{};
    std::array<uint8_t, e::score_values_size> scores{};
    lib::reset_arena();
    if (!lib::resource_try_open(e::score_file)) return false;
    const bool ok = lib::resource_try_load_into(e::score_names, names.data(), e::score_names_size) &&
                    lib::resource_try_load_into(e::score_values, scores.data(), e::score_values_size) &&
                    lib::directory_entry(e::score_picture).unpacked_size > 0;
    lib::resource_close();
    return ok;
}
}  // namespace

extern "C" {

// The program's options as the page would start it with them, one a line: read by the
// program's own parser and checked for the page, as the session will.
EMSCRIPTEN_KEEPALIVE const char* snapfit_check_options(const char* lines) {
    g_reason.clear();
    std::vector<std::string> args{"snapfit"};
    for (std::string_view rest = lines; !rest.empty();) {
        const size_t end = rest.find('\n');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    host::HostOptions opts;
    if (host::parse_host_options(static_cast<int>(argv.size()), argv.data(), opts, g_reason))
        host::check_host_options(opts, host::HostKind::page, /*session=*/true, g_reason);
    return g_reason.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* snapfit_check_key_script(const char* path) {
    host::KeyScript script;
    g_reason.clear();
    if (!host::load_key_script(path, script, g_reason) && g_reason.empty()) g_reason = "it cannot be read";
    return g_reason.c_str();
}

// The table QOB_ZANH.DB in folder; only while no program runs, since it uses the machine.
EMSCRIPTEN_KEEPALIVE const char* snapfit_check_score_table(const char* folder) {
    g_reason.clear();
    std::array<char, 4096> here{};
    if (::getcwd(here.data(), here.size()) == nullptr || ::chdir(folder) != 0) {
        g_reason = "no folder to check it in";
        return g_reason.c_str();
    }
    host::fresh_machine(1.0, 0, 0);
    if (!table_loads()) {
        const lib::ResourceFault f = lib::resource_last_fault();
        g_reason = f == lib::ResourceFault::none ? "it holds no score table" : lib::fault_text(f);
    }
    lib::reset_arena();
    ::chdir(here.data());
    return g_reason.c_str();
}
}
