// snapfit: sets up the player's folder, then plays the session there, in one process: the title,
// the game, and the game again until the player leaves.
#include "entry/session_main.h"
#include "launcher/launch.h"
#include "platform/host/host_common.h"

int main(int argc, char** argv) {
    pc::HostOptions opts;
    if (auto status = pc::read_host_options(argc, argv, "snapfit", /*session=*/true, opts)) return *status;
    return launcher::launch(opts, host::session_main, host::tell_player);
}
