/*
 * Runs the title as a program of its own, through program_main.
 */
#include "entry/program_main.h"
#include "title/title.h"

int main(int argc, char** argv) {
    return entry::program_main(argc, argv,
                               host::ProgramInfo{"title", &title::start_title, &title::title_quit});
}
