// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace files {

int open_regular(const std::string& path, int flags, int& error_number, mode_t mode) {
    // A plain open of a pipe waits for its other end, so this one does not wait.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        error_number = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_number = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string open_error_text(int error_number) {
    // A pipe with no reader refuses a non-blocking open for writing with ENXIO.
    if (error_number == EINVAL || error_number == ENXIO) return "not a regular file";
    return std::strerror(error_number);
}

std::string read_error_text(int error_number) {
    return error_number == EISDIR ? "not a regular file" : open_error_text(error_number);
}

namespace {

// Appends a regular file to out with append(bytes, n), up to limit bytes: a longer one is
// refused with EFBIG, or with cut, taken as far as limit. False with error_number.
template <class Append>
bool read_whole(const std::string& path, int& error_number, size_t limit, Append append, bool cut = false) {
    const int fd = open_regular(path, O_RDONLY, error_number);
    if (fd < 0) return false;
    uint8_t buf[65536];
    size_t total = 0;
    for (;;) {
        const size_t want = cut ? std::min(sizeof buf, limit - total) : sizeof buf;
        if (want == 0) break;
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n > 0 && total + static_cast<size_t>(n) > limit)) {
            error_number = n < 0 ? errno : EFBIG;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
        append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool read_regular(const std::string& path, std::vector<uint8_t>& out, int& error_number) {
    out.clear();
    return read_whole(path, error_number, SIZE_MAX,
                      [&out](const uint8_t* b, size_t n) { out.insert(out.end(), b, b + n); });
}

bool read_regular(const std::string& path, std::string& out, int& error_number, size_t limit) {
    out.clear();
    return read_whole(path, error_number, limit, [&out](const uint8_t* b, size_t n) {
        out.append(reinterpret_cast<const char*>(b), n);
    });
}

bool read_regular_start(const std::string& path, std::string& out, int& error_number, size_t size) {
    out.clear();
    const auto append = [&out](const uint8_t* b, size_t n) {
        out.append(reinterpret_cast<const char*>(b), n);
    };
    return read_whole(path, error_number, size, append, /*cut=*/true);
}

}  // namespace files
