// DOS file handles: open by bare name, read, write, seek, commit, close.
#include "platform/machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

int Machine::dos_open(const std::string& name, OpenMode mode) {
    // Bare names only: the programs open their files in the current folder and nowhere else.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        last_errno_ = ENOENT;
        return -dos_path_not_found;
    }
    int slot = -1;
    for (int i = 0; i < max_handles; ++i) {
        if (fds_[i] < 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return -dos_too_many_files;
    const int flags = (mode == OpenMode::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW;
    const int fd = ::open(name.c_str(), flags);
    if (fd < 0) {
        last_errno_ = errno;
        if (errno == ENOENT) return -dos_file_not_found;
        if (errno == EACCES || errno == EROFS || errno == EPERM || errno == ELOOP) return -dos_access_denied;
        return -dos_access_denied;
    }
    fds_[slot] = fd;
    last_errno_ = 0;
    return slot + 5;  // DOS hands out 5 and up; 0-4 are the standard devices
}

namespace {
int fd_of(const std::array<int, 16>& fds, int handle) {
    const int slot = handle - 5;
    if (slot < 0 || slot >= 16) return -1;
    return fds[slot];
}
}  // namespace

long Machine::dos_read(int handle, void* dst, size_t n) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(dst);
    while (done < n) {
        const ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            last_errno_ = errno;
            return -dos_access_denied;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

long Machine::dos_write(int handle, const void* src, size_t n) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    size_t done = 0;
    const auto* p = static_cast<const uint8_t*>(src);
    while (done < n) {
        const ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            last_errno_ = errno;
            return -dos_access_denied;
        }
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

int Machine::dos_seek(int handle, uint32_t offset) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        last_errno_ = errno;
        return -dos_access_denied;
    }
    return 0;
}

int Machine::dos_commit(int handle) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        last_errno_ = errno;
        return -dos_access_denied;
    }
    return 0;
}

int Machine::dos_close(int handle) {
    const int slot = handle - 5;
    if (slot < 0 || slot >= max_handles || fds_[slot] < 0) return -dos_invalid_handle;
    ::close(fds_[slot]);
    fds_[slot] = -1;
    return 0;
}

}  // namespace pc
