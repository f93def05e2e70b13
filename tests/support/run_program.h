// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
#include <csignal>
#include <string>
#include <vector>

namespace testing_support {

// A fresh scratch folder under the system's temporary folder, removed with the object.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

struct RunResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    std::string out;
    std::string err;
};

// Runs exe with args in folder cwd, without a shell, and waits for it.
// With interrupt_after_ms, the program runs in a process group of its own, which gets SIGINT
// (or interrupt_signal) after that many milliseconds of real time, as a Ctrl+C in a terminal
// would.
RunResult run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                      const std::vector<std::string>& extra_env = {}, int interrupt_after_ms = 0,
                      int interrupt_signal = SIGINT);

}  // namespace testing_support
