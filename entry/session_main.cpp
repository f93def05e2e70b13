// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/session_main.h"

#include <cstdio>
#include <string>

#include "entry/session.h"
#include "hosts/headless/headless_host.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "hosts/window/sdl_host.h"
#include "hosts/window/start_checks.h"
#endif

namespace entry {

namespace {
constexpr const char* launcher_name = "snapfit";

int cannot_start(const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", launcher_name, error.c_str());
    return 2;
}
}  // namespace

int session_main(const host::HostOptions& opts, const host::GameEnded& after_game) {
    std::string error;
    if (opts.headless) {
        host::HeadlessRunner runner(opts, launcher_name, /*session=*/true);
        if (!runner.open(error)) return cannot_start(error);
        return runner.finish(entry::run_session(runner, opts.skip_title, after_game));
    }
#ifdef SNAPFIT_HAVE_WINDOW
    host::WindowRunner runner(opts, launcher_name);
    if (!runner.open(opts.skip_title ? entry::game_program() : entry::title_program(), error))
        return cannot_start(error);
    return runner.finish(entry::run_session(runner, opts.skip_title, after_game));
#else
    return cannot_start("this build has no window; run it with --headless");
#endif
}

void tell_player(const host::HostOptions& opts, const std::string& message) {
#ifdef SNAPFIT_HAVE_WINDOW
    if (!opts.headless) host::show_error_box("snapfit: " + message);
#else
    (void)opts;
    (void)message;
#endif
}

}  // namespace entry
