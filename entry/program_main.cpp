/*
 * Reads the options once, then runs the given program headless or in a window.
 */
#include "entry/program_main.h"

#include <cstdio>

#include "platform/headless/headless_host.h"
#include "platform/host/host_common.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "platform/sdl/sdl_host.h"
#endif

namespace host {

int program_main(int argc, char** argv, const pc::ProgramInfo& info) {
    pc::HostOptions opts;
    // Tests whether a status is present, not its value, so even 0 ends here.
    if (auto status = pc::read_host_options(argc, argv, info.name, /*session=*/false, opts)) return *status;
    if (opts.headless) return run_headless(info, opts);
#ifdef SNAPFIT_HAVE_WINDOW
    return run_window(info, opts);
#else
    // Nothing falls back to headless here: without the option, the program never starts.
    std::fprintf(stderr, "%s: this build has no window; run it with --headless\n", info.name);
    return 2;
#endif
}

}  // namespace host
