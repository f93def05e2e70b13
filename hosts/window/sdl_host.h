// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The windowed host: the PC's screen in a window, its speaker on the sound card, the keyboard
// and a gamepad as its keyboard and joystick, all kept in step with real time. One runner keeps
// the window, renderer, audio device and gamepads open for a whole session.
#include <memory>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"

namespace host {

class WindowRunner final : public ProgramRunner {
  public:
    // name: the program, or the launcher, that speaks in messages.
    WindowRunner(const HostOptions& opts, std::string name);
    ~WindowRunner() override;
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Reads the key script, opens the window and the sound. False with a message for stderr
    // (which names what to try instead).
    bool open(const ProgramInfo& first, std::string& error);
    ProgramEnd run_program(const ProgramInfo& info) override;
    // A line over the bottom of the picture for five seconds, as the folder's notice is.
    void tell_player(const std::string& text) override;
    // After the last program: the pace report if asked for, and the sound device closed.
    int finish(int status);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One program alone, as the standalone executables run it.
int run_window(const ProgramInfo& info, const HostOptions& opts);

}  // namespace host
