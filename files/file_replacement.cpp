// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "files/file_replacement.h"

#include "files/temporaries.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace files {

namespace {

std::function<bool(const char*)>& watch() {
    static std::function<bool(const char*)> w;
    return w;
}

// Whether the call may run; a killed replacement stops everything that follows.
bool go(const char* call) {
    return !watch() || watch()(call);
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

mode_t new_file_mode(mode_t mode) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode & ~mask;
}

int write_all(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return e;
}

void set_replace_watch(std::function<bool(const char*)> w) {
    watch() = std::move(w);
}

int FileReplacement::create(const std::string& target, mode_t mode) {
    discard();
    if (!go("create")) return killed();
    const std::string folder = folder_of(target);
    int e = 0;
    std::string temp;
    const int fd = create_temporary(AT_FDCWD, folder == "/" ? folder : folder + "/", name_of(target),
                                    TemporaryKind::replacement, O_WRONLY | O_NOCTTY, 0600, temp, e);
    if (fd < 0) return e;
    fd_ = fd;
    temp_ = std::move(temp);
    target_ = target;
    if (!go("fchmod")) return killed();
    // A file system without a file's own permissions (FAT) refuses them and gives its own.
    (void)::fchmod(fd_, mode);
    return 0;
}

int FileReplacement::release_fd() {
    return std::exchange(fd_, -1);
}

int FileReplacement::write(const void* data, size_t size) {
    if (fd_ < 0) return EBADF;
    if (!go("write")) return killed();
    return write_all(fd_, data, size);
}

namespace {

// Renames from to to unless to exists (EEXIST then). Where the file system cannot rename so, a
// link made and the old name removed does the same.
int rename_new(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

int FileReplacement::commit(FileSync sync, bool replace) {
    if (!active()) return EBADF;
    if (sync != FileSync::none && fd_ < 0) {
        discard();
        return EBADF;  // a released descriptor is synced by whoever holds it
    }
    int e = 0;
    if (sync != FileSync::none) {
        if (!go("fsync")) return killed();
        if (::fsync(fd_) != 0 && !(sync == FileSync::data_where_possible && errno == EINVAL)) e = errno;
    }
    if (fd_ >= 0) {
        if (!go("close")) return killed();
        // Some file systems only report a failed write at the close.
        if (::close(std::exchange(fd_, -1)) != 0 && e == 0) e = errno;
    }
    if (e == 0) {
        if (!go("rename")) return killed();
        if (!replace) {
            e = rename_new(temp_, target_);
        } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            e = errno;
        }
    }
    if (e != 0) {
        discard();
        return e;
    }
    temp_.clear();
    if (sync != FileSync::data_and_folder) return 0;
    if (!go("fsync folder")) return killed();
    return sync_folder(folder_of(target_));
}

void FileReplacement::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

int FileReplacement::killed() {
    // As after SIGKILL: the descriptor goes, the temporary stays for whoever cleans up.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    temp_.clear();
    return replace_killed;
}

int replace_file(const std::string& target, const void* data, size_t size, mode_t mode, FileSync sync,
                 bool replace) {
    FileReplacement file;
    if (const int e = file.create(target, mode)) return e;
    if (const int e = file.write(data, size)) return e;
    return file.commit(sync, replace);
}

}  // namespace files
