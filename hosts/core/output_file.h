// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hosts' output files (--snap, --wav, --record, F12) opened one safe way: never waiting on a
// named pipe that nobody reads, never leaving half a file where a whole one was asked for, and
// never writing through a link planted where a new file is to be made.
#include <cstdio>
#include <string>

#include "files/file_replacement.h"

namespace host {

class OutputFile {
  public:
    enum class Kind {
        // A whole file or none: a regular file is written beside the target and renamed over it
        // when finished; a pipe or a device is written straight.
        whole,
        // Written in place as it goes, so that what was written survives a crash (a recording).
        in_place,
        // A file that is not there yet (O_EXCL, no links followed), removed again if it fails.
        new_only,
    };

    OutputFile() = default;
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // seekable: the writer goes back to fill something in (a WAV header), so a pipe is refused.
    // With new_only an existing name fails with `exists()` true and no message.
    bool open(const std::string& path, Kind kind, bool seekable, std::string& error);
    std::FILE* file() const { return file_; }
    bool is_open() const { return file_ != nullptr; }
    bool exists() const { return exists_; }
    // Notes a failed write: the first one's errno is the one said.
    void fail(int error_number);
    // Flushes and closes; the file then stands at its path. False, with a message, if any write
    // failed, and then a whole or new file is removed (a regular target keeps its old contents).
    bool finish(std::string& error);
    // Drops an unfinished file as finish() does after a failure.
    void discard();

  private:
    bool open_stream(int fd, bool seekable, std::string& error);
    bool open_beside(int target_fd, std::string& error);
    void remove_unfinished();

    std::FILE* file_ = nullptr;
    std::string path_;                    // as given, for messages
    files::FileReplacement replacement_;  // the file written, when it is not the target itself
    std::string remove_path_;             // a new file to remove if it fails
    int error_number_ = 0;
    bool exists_ = false;
};

}  // namespace host
