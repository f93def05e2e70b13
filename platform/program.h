#pragma once
// What a host needs to know of the program it runs.
#include <string>

namespace pc {

struct ProgramInfo {
    const char* name;  // "game" or "title"; also the window title
    void (*entry)();   // runs the program; ends only by throwing ProgramExit
    void (*quit)();    // the program's own quit routine, for close requests
};

const char* snapfit_version();

}  // namespace pc
