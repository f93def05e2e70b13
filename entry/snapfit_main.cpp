// snapfit: sets up the player's folder, then plays the session there, in one process: the title,
// the game, and the game again until the player leaves. --replays, --watch and --verify work on
// the player's replays.
#include <cstdio>
#include <string>
#include <vector>

#include "entry/replay_main.h"
#include "entry/session_main.h"
#include "launcher/launch.h"
#include "platform/host/host_common.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = host::replay_command(args)) return *status;
    std::vector<const char*> words;
    for (const std::string& a : args) words.push_back(a.c_str());
    pc::HostOptions opts;
    if (auto status = pc::read_host_options(static_cast<int>(words.size()), words.data(), "snapfit",
                                            /*session=*/true, opts)) {
        if (opts.help) std::fputs(host::replay_help(), stdout);
        return *status;
    }
    return launcher::launch(
        opts,
        [](const pc::HostOptions& o, const launcher::GameEnded& keep) { return host::session_main(o, keep); },
        host::tell_player);
}
