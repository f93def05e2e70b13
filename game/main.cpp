#include "game/game.h"
#include "game/game_state.h"
#include "platform/headless/headless_host.h"
#include "platform/host_common.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "platform/sdl/sdl_host.h"
#endif

#include <cstdio>

int main(int argc, char** argv) {
    const pc::ProgramInfo info{"game", &game::start_game, &game::quit_game};
    pc::HostOptions opts;
    if (auto status = pc::read_host_options(argc, argv, info, opts)) return *status;
    if (opts.headless) return host::run_headless(info, opts);
#ifdef SNAPFIT_HAVE_WINDOW
    return host::run_window(info, opts);
#else
    std::fprintf(stderr, "game: this build has no window; run it with --headless\n");
    return 2;
#endif
}
