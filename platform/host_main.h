#pragma once
// The start of both programs: read the host options, then run the program in the window, or
// headless when asked (or when the build has no window).
#include "platform/program.h"

namespace host {

int program_main(int argc, char** argv, const pc::ProgramInfo& info);

}  // namespace host
