#pragma once
// A file written whole or not at all: a temporary beside it, synced, renamed over it, and the
// folder synced, so that a crash leaves the old file or the new one.
#include <filesystem>
#include <functional>
#include <string>

namespace launcher {

bool write_file_durably(const std::filesystem::path& folder, const std::string& name,
                        const std::string& bytes, std::string& error);

// Writes all of bytes to fd, going on after an interrupted write; 0, or the errno.
int write_all(int fd, const std::string& bytes);

// Tests: shown each system call of a write before it runs, by name ("mkostemp", "write", ...);
// false stands in for SIGKILL there: nothing after it runs, and nothing is cleaned up.
void set_write_watch(std::function<bool(const char* call)> watch);

}  // namespace launcher
