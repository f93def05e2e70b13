// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A file descriptor that is closed when it goes, unless it was handed on.
#include <unistd.h>

#include <cerrno>

namespace files {

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes the one held, and holds fd.
    void reset(int fd = -1) {
        close();
        fd_ = fd;
    }
    // Hands the descriptor on: it is no longer closed here.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // The close's own result, 0 or the errno: a write can first fail here (on some file systems).
    int close() {
        int result = 0;
        if (fd_ >= 0 && ::close(fd_) != 0) result = errno;
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

}  // namespace files
