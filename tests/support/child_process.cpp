// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>

namespace testing_support {

// Forks a child whose report returns through a pipe, and moves files and the process itself from
// root to nobody. A hung body is ended by SIGALRM, which the parent recognises in the wait status.
// Changing owners needs root, so give_to_nobody has to come before become_ordinary_user.
std::string in_child(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::alarm(5);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("threw ") + e.what();  // never back into the suite's own code
        }
        const ssize_t written = ::write(out[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(out[1]);
    // Reading to end of file comes before waitpid, because a child with a report larger than the
    // pipe's buffer would block in write and never exit.
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "hung" : "died of signal " + std::to_string(WTERMSIG(status));
    return report;
}

bool give_to_nobody(const std::filesystem::path& tree, std::string& error) {
    if (::geteuid() != 0) return true;
    if (::lchown(tree.c_str(), nobody, nobody) != 0) {
        error = tree.string();
        return false;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
        if (::lchown(entry.path().c_str(), nobody, nobody) != 0) {
            error = entry.path().string();
            return false;
        }
    }
    return true;
}

bool become_ordinary_user() {
    if (::geteuid() != 0) return true;
    // The user ID goes last: once it is dropped, the process may no longer change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

}  // namespace testing_support
