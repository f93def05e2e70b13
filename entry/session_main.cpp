// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/session_main.h"

#include <cstdio>
#include <string>

#include "entry/session.h"
#include "hosts/core/program_host.h"
#include "hosts/headless/headless_host.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "hosts/window/start_checks.h"
#include "hosts/window/window_host.h"
#endif

namespace entry {

namespace {
constexpr const char* launcher_name = "snapfit";

int cannot_start(const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", launcher_name, error.c_str());
    return 2;
}

// The program opened here must be the one run_session runs first, so both go by opts.skip_title. A
// failed open returns 2 without reaching finish.
int run_on(host::ProgramHost& host, const host::HostOptions& opts, const host::GameEnded& after_game) {
    std::string error;
    if (!host.open(opts.skip_title ? entry::game_program() : entry::title_program(), error))
        return cannot_start(error);
    return host.finish(entry::run_session(host, opts.skip_title, after_game));
}
}  // namespace

// Each host is a local that outlives the whole session, since run_on returns only after finish.
// Headless is tested first, so it works in builds with a window too.
int session_main(const host::HostOptions& opts, const host::GameEnded& after_game) {
    if (opts.headless) {
        host::HeadlessHost headless(opts, launcher_name, /*session=*/true);
        return run_on(headless, opts, after_game);
    }
#ifdef SNAPFIT_HAVE_WINDOW
    host::WindowHost window(opts, launcher_name);
    return run_on(window, opts, after_game);
#else
    return cannot_start("this build has no window; run it with --headless");
#endif
}

// Does nothing for a headless session or in a build without a window, where the casts only keep
// the unused parameters from raising warnings.
void tell_player(const host::HostOptions& opts, const std::string& message) {
#ifdef SNAPFIT_HAVE_WINDOW
    if (!opts.headless) host::show_error_box("snapfit: " + message);
#else
    (void)opts;
    (void)message;
#endif
}

}  // namespace entry
