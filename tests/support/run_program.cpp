// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/png_read.h"

// Runs a program to its end and hands back its exit status and what it wrote. The child's output
// goes to files in a ScratchDir of its own, which are read once the child has been reaped and
// removed when run_program returns. The environment is this process's own, with the caller's
// entries put in place of those they name.
extern char** environ;

namespace testing_support {

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "snapfit-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real path.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(file(name), std::ios::binary);
    f << bytes;
}

RunResult run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                      const std::vector<std::string>& extra_env, int interrupt_after_ms,
                      int interrupt_signal) {
    ScratchDir io;
    // Files, unlike pipes, let the program write any amount without this process having to drain
    // it meanwhile.
    const std::string out_path = io.file("stdout");
    const std::string err_path = io.file("stderr");
    std::vector<std::string> argv_s{exe};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);

    // extra_env replaces a variable of the same name: getenv() would find the first of two.
    auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env_s;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // With "HOME=/x" in extra_env, an inherited "HOME=/root" is left out.
        for (const auto& x : extra_env) replaced = replaced || name_of(x) == name_of(entry);
        if (!replaced) env_s.push_back(entry);
    }
    for (const auto& e : extra_env) env_s.push_back(e);
    std::vector<char*> envp;
    // Pointers are taken only after the last push_back, since growth could move the strings.
    for (auto& s : env_s) envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int o = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int n = ::open("/dev/null", O_RDONLY);
        // A failed set-up gives status 127, the same as a failed exec.
        if (o < 0 || e < 0 || n < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        if (interrupt_after_ms > 0) setpgid(0, 0);
        dup2(n, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The folder has changed by now, so a relative exe is looked up from cwd.
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int wstatus = 0;
    if (interrupt_after_ms > 0) {
        setpgid(pid, pid);  // also here, so the group exists whichever side runs first
        // Sleeps the full time even if the program ends sooner; until waitpid its pid isn't
        // reused.
        usleep(static_cast<useconds_t>(interrupt_after_ms) * 1000);
        // The negative pid signals the whole group, so processes the program started in it get the
        // signal too.
        kill(-pid, interrupt_signal);
    }
    waitpid(pid, &wstatus, 0);
    RunResult r;
    // A program killed by the signal gives -1; one that handles it and exits gives its own status.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = read_file_bytes(out_path);
    r.err = read_file_bytes(err_path);
    return r;
}

}  // namespace testing_support
