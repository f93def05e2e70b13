/*
 * Registers the title program with the host; its entry calls reset_title before title_main on each
 * run.
 */
#include "platform/host_main.h"
#include "title/title.h"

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
    return host::program_main(argc, argv, pc::ProgramInfo{"title", &title_entry, &title_quit_routine});
}
