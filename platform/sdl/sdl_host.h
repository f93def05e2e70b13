#pragma once
// The windowed host: the PC's screen in a window, its speaker on the sound card, the keyboard
// and a gamepad as its keyboard and joystick, all kept in step with real time.
#include "platform/host_options.h"
#include "platform/program.h"

namespace host {

int run_window(const pc::ProgramInfo& info, const pc::HostOptions& opts);

}  // namespace host
