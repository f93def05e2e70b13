// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A file written whole or not at all: a temporary beside it, synced, renamed over it, and the
// folder synced, so that a crash leaves the old file or the new one.
#include <filesystem>
#include <functional>
#include <string>

#include "files/fd.h"

namespace launcher {

// False with a message when the file could not be written.
bool write_file_durably(const std::filesystem::path& folder, const std::string& name,
                        const std::string& bytes, std::string& error);
// The same for a file that must be new: when name is taken already, nothing is written and
// taken is set (error stays empty).
bool write_new_file_durably(const std::filesystem::path& folder, const std::string& name,
                            const std::string& bytes, bool& taken, std::string& error);

// An exclusive lock on a lock file in a folder, held while the object lives. The lock file is
// made if missing, never through a link, and anything but a regular file there (a pipe that would
// block the open, a device) means no lock: the work goes on without it, as on a file system
// without locks.
class FolderLock {
  public:
    FolderLock(const std::filesystem::path& folder, const char* lock_name);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return problem_.empty(); }
    // Why the lock is not held ("...: not a regular file"), for a message.
    const std::string& problem() const { return problem_; }

  private:
    files::Fd fd_;
    std::string problem_;
};

// Removes the entries of a folder that dead picks, by name (the clean-ups of temporaries).
void remove_entries(const std::filesystem::path& folder, bool (*dead)(const std::string& entry));

// Tests: shown each system call of a write before it runs, by name ("create", "write", ...);
// false stands in for SIGKILL there: nothing after it runs, and nothing is cleaned up.
void set_write_watch(std::function<bool(const char* call)> watch);

}  // namespace launcher
