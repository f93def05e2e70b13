// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's program: the whole session in the browser. The page starts it after the first
// click or key, with the page's URL options as command-line options; it runs session after
// session, each new one started by the page's button once the last one has ended. The page
// sets up the player's folder in the browser's storage, or a scratch copy for a replay.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "entry/page_session.h"
#include "entry/session.h"
#include "entry/web_replays.h"
#include "hosts/core/host_common.h"
#include "hosts/core/host_options.h"
#include "hosts/core/host_timings.h"
#include "hosts/web/browser.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_replays.h"

namespace {
host::WebHost* active_host = nullptr;
// A hold asked for before the session starts, so that a test can stop it at a time before
// the page's program could get there.
double hold_before_start_ms = -1;
}  // namespace

namespace entry {
host::WebHost* page_host() {
    return active_host;
}

void hold_page_at(double ms) {
    if (active_host != nullptr)
        active_host->hold_at(ms);
    else
        hold_before_start_ms = ms;
}
}  // namespace entry

namespace {
// One session on a fresh host: its own session clock, key script and throttle. A replay the
// page was given plays the game alone, as snapfit --watch does. Returns its exit status.
int run_page_session(const host::HostOptions& opts) {
    host::HostOptions session = opts;
    if (const auto watched = host::replay_to_watch()) {
        session.keys_file = *watched;
        session.skip_title = true;
    }
    host::WebHost web(session);
    std::string error;
    if (!web.open(session.skip_title ? entry::game_program() : entry::title_program(), error)) {
        std::fprintf(stderr, "snapfit: %s\n", error.c_str());
        return 2;
    }
    active_host = &web;
    if (hold_before_start_ms >= 0) web.hold_at(hold_before_start_ms);
    hold_before_start_ms = -1;
    // A replay played (on scratch scores) makes no new replay.
    host::GameEnded keep;
    if (session.keys_file.empty()) keep = entry::keep_page_replay;
    const int status = entry::run_session(web, session.skip_title, keep);
    active_host = nullptr;
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    host::HostOptions opts;
    if (auto status = host::read_host_options(argc, argv, "snapfit", /*session=*/true, opts, /*page=*/true)) {
        snapfit_session_ended(*status);
        return *status;
    }
    for (;;) {
        int status = host::internal_error_status;
        // A failure of the host's own (no memory) ends the session, not the page's program: the
        // page can offer a new one.
        try {
            status = run_page_session(opts);
        } catch (const std::exception& e) {
            active_host = nullptr;
            std::fprintf(stderr, "snapfit: internal error: %s\n", e.what());
        }
        snapfit_session_ended(status);
        while (snapfit_new_session_wanted() == 0) snapfit_wait(1000);
    }
}
