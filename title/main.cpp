#include "platform/headless/headless_host.h"
#include "platform/host_common.h"
#include "title/title.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "platform/sdl/sdl_host.h"
#endif

#include <cstdio>

namespace {

void title_entry() {
    title::reset_title();
    title::title_main();
}

void title_quit_routine() {
    title::title_quit();
}

}  // namespace

int main(int argc, char** argv) {
    const pc::ProgramInfo info{"title", &title_entry, &title_quit_routine};
    pc::HostOptions opts;
    if (auto status = pc::read_host_options(argc, argv, info, opts)) return *status;
    if (opts.headless) return host::run_headless(info, opts);
#ifdef SNAPFIT_HAVE_WINDOW
    return host::run_window(info, opts);
#else
    std::fprintf(stderr, "title: this build has no window; run it with --headless\n");
    return 2;
#endif
}
