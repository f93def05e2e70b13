// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A file that takes another's place whole or not at all: written as a new temporary beside the
// target (temporaries.h: hidden, so that nothing listing the folder takes it for a file of its
// own, and named as no person would name a file; never made through a link), then renamed over
// the target, so that a failed write leaves the old file as it was. How far it is pushed to the disk
// first, and what the temporary is filled with (a whole buffer, or a stream), are the caller's.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace files {

enum class FileSync {
    // Renamed only: a failed write never shows, but a crash may lose the new file.
    none,
    // The data is on the disk before the rename; a file system that keeps no sync (EINVAL) is
    // taken as it is.
    data_where_possible,
    // The data before the rename and the folder after it: whenever a crash comes, the old file
    // or the new one stands.
    data_and_folder,
};

// What a call returns where the tests' watch stands in for a kill (set_replace_watch).
inline constexpr int replace_killed = -1;

class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement() { discard(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary beside target, the user's alone, then gives it mode (exactly: see
    // new_file_mode()), which the file keeps once in place; a file system that has no such
    // permissions gives its own. 0, or the errno.
    int create(const std::string& target, mode_t mode);
    // Whether a temporary is made and not yet committed or removed.
    bool active() const { return !temp_.empty(); }
    int fd() const { return fd_; }
    // Hands the descriptor on (to a stdio stream, say); the caller closes it before commit(),
    // which can then only rename (FileSync::none).
    int release_fd();
    // Writes all of the bytes, going on after an interrupted write. 0, or the errno.
    int write(const void* data, size_t size);
    // Syncs as asked, closes, and renames the temporary over the target. 0, or the errno, and
    // then the temporary is gone and the target as it was; only when the folder's sync fails is
    // the new file already in place. With replace false, a target that exists stays as it is:
    // EEXIST, and the temporary is gone.
    int commit(FileSync sync, bool replace = true);
    // Removes an uncommitted temporary.
    void discard();

  private:
    int killed();

    int fd_ = -1;
    std::string temp_;
    std::string target_;
};

// The permissions open() would give a new file made with mode: mode less the umask.
mode_t new_file_mode(mode_t mode = 0666);

// size bytes at data as the whole of target, through a FileReplacement. 0, or the errno of what
// failed (see commit()); with replace false, EEXIST when target exists.
int replace_file(const std::string& target, const void* data, size_t size, mode_t mode, FileSync sync,
                 bool replace = true);

// Writes all of the bytes to fd, going on after an interrupted write. 0, or the errno.
int write_all(int fd, const void* data, size_t size);
// Syncs a folder, so that a rename or link in it survives a crash. 0, or the errno.
int sync_folder(const std::string& folder);

// Tests: shown each system call of a replacement by name before it runs ("create", "fchmod",
// "write", "fsync", "close", "rename", "fsync folder"); false stands in for SIGKILL there: the call
// returns replace_killed, nothing after it runs and nothing is cleaned up.
void set_replace_watch(std::function<bool(const char* call)> watch);

}  // namespace files
