/*
 * Hands the title's entry and quit functions to host::program_main.
 */
#include "entry/program_main.h"
#include "title/title.h"

int main(int argc, char** argv) {
    return host::program_main(argc, argv, pc::ProgramInfo{"title", &title::start_title, &title::title_quit});
}
