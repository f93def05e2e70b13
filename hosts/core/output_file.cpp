// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// O_EXCL fails with EEXIST on a name that is already there, even a link that leads nowhere; open()
// reads that errno to set exists_.
constexpr int create_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// Undoes the O_NONBLOCK that open() uses to look without waiting. Left on, a write to a full pipe
// would fail with EAGAIN instead of waiting for the reader.
void set_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The file a path names, links followed, if it is the one open at fd; else the path itself.
std::string file_behind(const std::string& path, int fd) {
    char real[PATH_MAX];
    struct stat held {
    }, named{};
    // A rename replaces a name, so it must land on the file a link leads to, not on the link.
    // Device and inode are compared because the path may lead elsewhere by now than when fd was
    // opened.
    if (::realpath(path.c_str(), real) != nullptr && ::fstat(fd, &held) == 0 && ::stat(real, &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return real;
    return path;
}

}  // namespace

bool OutputFile::open(const std::string& path, Kind kind, bool seekable, std::string& error) {
    discard();
    path_ = path;
    error_number_ = 0;
    exists_ = false;
    auto refuse = [&](int e) {
        error = "cannot write '" + path + "': " + std::strerror(e);
        return false;
    };
    if (path.empty()) return refuse(ENOENT);
    if (kind == Kind::new_only) {
        const int fd = ::open(path.c_str(), create_flags, 0666);
        if (fd < 0) {
            exists_ = errno == EEXIST;
            return exists_ ? false : refuse(errno);
        }
        // Set only once the create has succeeded, so a file that stood there before is never
        // unlinked.
        remove_path_ = path;
        return open_stream(fd, seekable, error);
    }
    // A look at what is there that never waits: a named pipe without a reader fails at once.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO) {
        error = "cannot write '" + path + "': it is a named pipe that no program reads";
        return false;
    }
    if (fd < 0 && errno != ENOENT) return refuse(errno);
    if (fd < 0 && kind == Kind::whole) return open_beside(-1, error);
    if (fd < 0) {
        // Only in_place gets here. Without O_EXCL, a file that has appeared since the first look
        // is opened too.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) return refuse(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Kept first, since close() may change errno.
        const int e = errno;
        ::close(fd);
        return refuse(e);
    }
    if (!S_ISREG(st.st_mode)) return open_stream(fd, seekable, error);
    if (kind == Kind::whole) return open_beside(fd, error);
    // The opens above leave out O_TRUNC, so the old contents go only here, after a whole file has
    // branched off with its target untouched.
    if (::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return refuse(e);
    }
    return open_stream(fd, seekable, error);
}

// Takes over target_fd, which is -1 when there is no old file: it is either closed here or handed
// to open_stream().
bool OutputFile::open_beside(int target_fd, std::string& error) {
    const std::string target = target_fd >= 0 ? file_behind(path_, target_fd) : path_;
    // The file that replaces an old one has its permissions.
    struct stat st {};
    // The mask drops the file type: 0100644 gives 0644.
    const mode_t mode =
        target_fd >= 0 && ::fstat(target_fd, &st) == 0 ? st.st_mode & 07777 : files::new_file_mode();
    if (const int e = replacement_.create(target, mode)) {
        if (target_fd >= 0) {
            // A folder that takes no new file, around a file that may be written: in place.
            if (::ftruncate(target_fd, 0) == 0) return open_stream(target_fd, false, error);
            ::close(target_fd);
        }
        error = "cannot write '" + path_ + "': " + std::strerror(e);
        return false;
    }
    if (target_fd >= 0) ::close(target_fd);
    return open_stream(replacement_.release_fd(), false, error);
}

// Owns fd from here: closed on failure, otherwise by the fclose() of file_.
bool OutputFile::open_stream(int fd, bool seekable, std::string& error) {
    // Moves nothing; it only asks whether the descriptor can seek.
    if (seekable && ::lseek(fd, 0, SEEK_CUR) < 0) {
        ::close(fd);
        remove_unfinished();
        error = "cannot write '" + path_ +
                "': it is a pipe or a terminal, and this file's header is written last; give a file";
        return false;
    }
    set_blocking(fd);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int e = errno;
        ::close(fd);
        remove_unfinished();
        error = "cannot write '" + path_ + "': " + std::strerror(e);
        return false;
    }
    return true;
}

void OutputFile::fail(int error_number) {
    // Zero means no failure, so an unknown error becomes EIO. After ENOSPC, a later EIO changes
    // nothing.
    if (error_number_ == 0) error_number_ = error_number != 0 ? error_number : EIO;
}

bool OutputFile::finish(std::string& error) {
    if (file_ == nullptr) return error_number_ == 0;
    // An earlier write may have set the stream's error flag while this flush succeeds; a stale
    // errno would then name the wrong cause.
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
    if (error_number_ != 0) {
        remove_unfinished();
        error = "writing '" + path_ + "' failed: " + std::strerror(error_number_);
        return false;
    }
    // Put in place only: an output file is not synced to the disk.
    if (replacement_.active()) {
        // Comes after fclose(), so the buffered bytes are in the file before it takes the target's
        // name.
        if (const int e = replacement_.commit(files::FileSync::none)) {
            remove_unfinished();
            error = "cannot put the file at '" + path_ + "': " + std::strerror(e);
            return false;
        }
    }
    // Without this the destructor's discard() would unlink the finished file.
    remove_path_.clear();
    return true;
}

void OutputFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    remove_unfinished();
}

// A file written in place has no remove_path_, so what reached it stays.
void OutputFile::remove_unfinished() {
    replacement_.discard();
    if (!remove_path_.empty()) ::unlink(remove_path_.c_str());
    remove_path_.clear();
}

}  // namespace host
