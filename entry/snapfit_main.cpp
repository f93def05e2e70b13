// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// snapfit: sets up the player's folder, then plays the session there, in one process: the title,
// the game, and the game again until the player leaves. --replays, --watch and --verify work on
// the player's replays.
#include <cstdio>
#include <string>
#include <vector>

#include "entry/replay_main.h"
#include "entry/session_main.h"
#include "hosts/core/host_common.h"
#include "launcher/launch.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = entry::replay_command(args)) return *status;
    std::vector<const char*> words;
    for (const std::string& a : args) words.push_back(a.c_str());
    host::HostOptions opts;
    if (auto status = host::read_host_options(static_cast<int>(words.size()), words.data(), "snapfit",
                                              /*session=*/true, opts)) {
        if (opts.help) std::fputs(entry::replay_help(), stdout);
        return *status;
    }
    return launcher::launch(
        opts,
        [](const host::HostOptions& o, const launcher::GameEnded& keep) {
            return entry::session_main(o, keep);
        },
        entry::tell_player);
}
