// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// --record: what a session admitted, written as a key script that --keys replays exactly.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/core/output_file.h"
#include "pc/machine.h"

namespace host {

class KeyRecorder {
  public:
    bool open(const std::string& path, uint32_t start_ticks, std::string& error);
    bool is_open() const { return out_ != nullptr; }
    void key(uint64_t ms, pc::KeyStroke k);
    void joystick(uint64_t ms, const pc::JoystickState& js);
    void quit(uint64_t ms);
    // False, with a message, if any line could not be written.
    bool close(std::string& error);
    ~KeyRecorder();

    // One program's own script, kept in memory whether or not a file is open: what is admitted
    // from now on, stamped with the program's own millisecond (as a recording of the program
    // alone would be), after a "ticks" line with the tick count it started with. It replays
    // that program alone.
    void start_program_log(const pc::Machine& m);
    std::vector<std::string> take_program_log();

  private:
    void line(const std::string& text);
    OutputFile output_;
    const pc::Machine* logged_ = nullptr;
    std::vector<std::string> log_;
    std::FILE* out_ = nullptr;
    std::string path_;
    int error_number_ = 0;  // of the first failed write, 0 while none failed
};

// Closes the recorder at the end of a session: a failed write is said on stderr, and a
// session that would have ended with 0 then ends with 1.
int finish_recording(KeyRecorder& recorder, const char* program, int status);

}  // namespace host
