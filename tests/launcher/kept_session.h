// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Pat's level-2 session, played through the launcher as a person would type it (the script
// stands in for the keyboard: no --keys, so the launcher keeps the replay), in a player's folder
// of its own. The replays tests start from the replay it keeps.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "entry/session.h"
#include "hosts/headless/headless_host.h"
#include "launcher/launch.h"

namespace replays_test {

// Plays the session with XDG_DATA_HOME at home; comes back to the folder it was called in.
// The launcher's exit status.
inline int keep_pats_session(const std::string& home) {
    const std::filesystem::path caller = std::filesystem::current_path();
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    host::HostOptions opts;
    opts.headless = true;
    const int status = launcher::launch(opts, [](const host::HostOptions&, const launcher::GameEnded& keep) {
        host::HostOptions typed;
        typed.headless = true;
        typed.keys_file = SNAPFIT_LEVEL2_SESSION;
        host::HeadlessHost person(typed, "snapfit", /*session=*/true);
        std::string error;
        if (!person.open(entry::title_program(), error)) return 99;
        return person.finish(entry::run_session(person, /*skip_title=*/false, keep));
    });
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::current_path(caller);
    return status;
}

}  // namespace replays_test
