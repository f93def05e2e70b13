// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// DOS file handles: open by bare name, read, write, seek, commit, close; and the few services
// that replace a file whole: a temporary beside it, the rename over it, the folder's commit and
// the file's lock. A link is followed one step at a time from an open folder, never through a
// whole path, so that the depth of the folder does not matter. A shared name (shared_files.h)
// opens its file where it is, to read only.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "files/fd.h"
#include "files/regular_file.h"
#include "files/temporaries.h"
#include "pc/machine.h"
#include "pc/shared_files.h"

namespace pc {

namespace {

constexpr int first_handle = 5;     // DOS hands out 5 and up; 0-4 are the standard devices
constexpr int max_link_steps = 40;  // the kernel's own limit for one path

// The programs open their files in the current folder and nowhere else.
bool bare_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

int dos_error_of(int error_number) {
    if (error_number == ENOENT) return dos_file_not_found;
    return dos_access_denied;
}

// What a failed write, commit or new file tells the program.
int write_error_of(int error_number) {
    // A limit on a file's size (EFBIG) is a full disk to the program, as a quota is.
    if (error_number == ENOSPC || error_number == EDQUOT || error_number == EFBIG) return dos_disk_full;
    return dos_access_denied;
}

using files::Fd;

// The file that name (in the current folder) gives: an open folder, a name in it that is no
// link, and what that is. Each link's text is followed from the folder that holds the link.
// 0, or the errno.
int find_file(const std::string& name, Fd& folder, std::string& leaf, struct stat& st) {
    folder.reset(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return errno;
    leaf = name;
    for (int step = 0;; ++step) {
        if (::fstatat(folder.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (step == max_link_steps) return ELOOP;
        std::vector<char> text(static_cast<size_t>(st.st_size) + 2);
        const ssize_t n = ::readlinkat(folder.get(), leaf.c_str(), text.data(), text.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) >= text.size()) return ENAMETOOLONG;  // it grew meanwhile
        const std::string target(text.data(), static_cast<size_t>(n));
        const size_t slash = target.rfind('/');
        leaf = slash == std::string::npos ? target : target.substr(slash + 1);
        // A link to a folder ("x/", "..") gives no file.
        if (leaf.empty() || leaf == "." || leaf == "..") return EISDIR;
        if (slash == std::string::npos) continue;
        const std::string where = slash == 0 ? "/" : target.substr(0, slash);
        const int next = ::openat(folder.get(), where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) return errno;
        folder.reset(next);
    }
}

// A new temporary in folder for the file leaf (temporaries.h); its name goes to made. The
// descriptor, or -1 with the errno.
int create_beside(int folder, const std::string& leaf, std::string& made, int& error_number) {
    return files::create_temporary(folder, "", leaf, files::TemporaryKind::program, O_RDWR, 0600, made,
                                   error_number);
}

// The new file is to be the old one: its owner and group where this user may give them (root
// gives both, a member of the file's group the group), so that a folder a group shares stays
// open to the whole group; then its permissions, which a change of owner may have cut.
int take_over(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

bool same_file(int fd, const std::string& name) {
    struct stat held {
    }, now{};
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

// A file system without flock: the file is then used unlocked, since the rename over it
// still keeps it whole.
bool lock_unsupported(int error_number) {
    return error_number == ENOLCK || error_number == EINVAL || error_number == EOPNOTSUPP;
}

}  // namespace

Machine::FileSlot* Machine::slot_of(int handle) {
    const int slot = handle - first_handle;
    if (slot < 0 || slot >= max_handles || files_[static_cast<size_t>(slot)].fd < 0) return nullptr;
    return &files_[static_cast<size_t>(slot)];
}

int Machine::free_slot() const {
    for (int i = 0; i < max_handles; ++i)
        if (files_[static_cast<size_t>(i)].fd < 0) return i;
    return -1;
}

int Machine::take_slot(int fd, int folder, std::string name, std::string replaces) {
    const int i = free_slot();
    if (i < 0) {
        ::close(fd);
        if (folder >= 0) ::close(folder);
        return -dos_too_many_files;
    }
    files_[static_cast<size_t>(i)] = FileSlot{fd, folder, std::move(name), std::move(replaces), false};
    return i + first_handle;
}

int Machine::take_locked_slot(int fd, const std::string& name) {
    if (host_ != nullptr) host_->file_locked(*this, name);
    const int h = take_slot(fd, -1, name, {});
    if (h < 0) {
        if (host_ != nullptr) host_->file_unlocked(*this, name);
        return h;
    }
    files_[static_cast<size_t>(h - first_handle)].locked = true;
    return h;
}

void Machine::release_slot(FileSlot& f) {
    if (f.fd >= 0) ::close(f.fd);
    if (f.folder >= 0) ::close(f.folder);
    f = FileSlot{};
}

FileFate Machine::watch(FileService s) {
    if (files_killed_) return FileFate::fail;
    const FileFate f = file_watch_ ? file_watch_(s) : FileFate::go;
    if (f == FileFate::kill) files_killed_ = true;
    return f;
}

int Machine::refuse(FileFate fate) {
    return fate == FileFate::full ? -dos_disk_full : -dos_access_denied;
}

int Machine::dos_open(const std::string& name, OpenMode mode) {
    if (!bare_name(name)) return -dos_path_not_found;
    if (const FileFate fate = watch(FileService::open); fate != FileFate::go) return refuse(fate);
    const std::string* shared = shared_file(name);
    if (shared != nullptr && mode == OpenMode::read_write) return -dos_access_denied;
    int error_number = 0;
    const int fd = files::open_regular(shared != nullptr ? *shared : name,
                                       mode == OpenMode::read_write ? O_RDWR : O_RDONLY, error_number);
    if (fd < 0) return -dos_error_of(error_number);
    return take_slot(fd, -1, name, {});
}

// The patience is a number of tries; the time between them is the host's (real time), and
// the PC's clock does not move, so that neither the PC nor a replay depends on it.
int Machine::dos_open_locked(const std::string& name) {
    if (!bare_name(name)) return -dos_path_not_found;
    if (shared_file(name) != nullptr) return -dos_access_denied;
    uint32_t tries = 0;
    for (;;) {
        if (const FileFate fate = watch(FileService::open); fate != FileFate::go) return refuse(fate);
        int error_number = 0;
        Fd fd(files::open_regular(name, O_RDWR, error_number));
        if (fd.get() < 0) return -dos_error_of(error_number);
        if (const FileFate fate = watch(FileService::lock); fate != FileFate::go) {
            if (files_killed_) fd.release();  // a dead program's files stay open
            return refuse(fate);
        }
        while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (lock_unsupported(errno)) return take_locked_slot(fd.release(), name);
            if (errno != EWOULDBLOCK || ++tries >= lock_tries) return -dos_lock_violation;
            if (host_ != nullptr) host_->file_lock_waits(*this);
        }
        // Another program may have put a new file in the name's place while this one waited
        // on the old: that one is the file to lock now.
        if (same_file(fd.get(), name)) return take_locked_slot(fd.release(), name);
    }
}

long Machine::dos_read(int handle, void* dst, size_t n) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (const FileFate fate = watch(FileService::read); fate != FileFate::go) return refuse(fate);
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(dst);
    while (done < n) {
        const ssize_t r = ::read(f->fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -dos_access_denied;
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

long Machine::dos_write(int handle, const void* src, size_t n) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    const FileFate fate = watch(FileService::write);
    if (fate == FileFate::fail || fate == FileFate::full) return refuse(fate);
    // A kill lands half-way through the write.
    const size_t want = fate == FileFate::kill ? n / 2 : n;
    size_t done = 0;
    const auto* p = static_cast<const uint8_t*>(src);
    while (done < want) {
        const ssize_t r = ::write(f->fd, p + done, want - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -write_error_of(errno);
        done += static_cast<size_t>(r);
    }
    if (fate == FileFate::kill) return -dos_access_denied;
    return static_cast<long>(done);
}

int Machine::dos_seek(int handle, uint32_t offset) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (const FileFate fate = watch(FileService::seek); fate != FileFate::go) return refuse(fate);
    if (::lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -dos_access_denied;
    return 0;
}

int Machine::dos_commit(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (const FileFate fate = watch(FileService::commit); fate != FileFate::go) return refuse(fate);
    if (::fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS) return -write_error_of(errno);
    return 0;
}

int Machine::dos_close(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    const FileFate fate = watch(FileService::close);
    // A killed program's handles stay as they were until the machine goes.
    if (files_killed_) return -dos_access_denied;
    const std::string locked = f->locked ? f->name : std::string();
    release_slot(*f);
    if (!locked.empty() && host_ != nullptr) host_->file_unlocked(*this, locked);
    return fate == FileFate::go ? 0 : refuse(fate);
}

int Machine::dos_create_temp(const std::string& name) {
    if (!bare_name(name)) return -dos_path_not_found;
    if (shared_file(name) != nullptr) return -dos_access_denied;
    if (const FileFate fate = watch(FileService::create_temp); fate != FileFate::go) return refuse(fate);
    Fd folder;
    std::string target;
    struct stat st {};
    if (const int e = find_file(name, folder, target, st)) return -dos_error_of(e);
    if (!S_ISREG(st.st_mode)) return -dos_access_denied;
    if (free_slot() < 0) return -dos_too_many_files;
    std::string temp;
    int e = 0;
    Fd fd(create_beside(folder.get(), target, temp, e));
    if (fd.get() < 0) return -write_error_of(e);
    if ((e = take_over(fd.get(), st)) != 0) {
        ::unlinkat(folder.get(), temp.c_str(), 0);
        return -dos_access_denied;
    }
    return take_slot(fd.release(), folder.release(), std::move(temp), std::move(target));
}

int Machine::dos_rename_over(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr || f->replaces.empty()) return -dos_invalid_handle;
    if (const FileFate fate = watch(FileService::rename_over); fate != FileFate::go) return refuse(fate);
    if (::renameat(f->folder, f->name.c_str(), f->folder, f->replaces.c_str()) != 0)
        return -write_error_of(errno);
    f->name = std::move(f->replaces);
    f->replaces.clear();
    return 0;
}

int Machine::dos_commit_folder(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (const FileFate fate = watch(FileService::commit_folder); fate != FileFate::go) return refuse(fate);
    Fd found;
    int folder = f->folder;
    // A shared file is only ever read: there is nothing of it to push.
    if (folder < 0 && shared_file(f->name) != nullptr) return 0;
    if (folder < 0) {
        // A plain handle: the folder of the file its name gives.
        std::string leaf;
        struct stat st {};
        if (const int e = find_file(f->name, found, leaf, st)) return -dos_access_denied;
        folder = found.get();
    }
    const Fd open(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open.get() < 0) return -dos_access_denied;
    if (::fsync(open.get()) != 0 && errno != EINVAL && errno != EROFS) return -write_error_of(errno);
    return 0;
}

int Machine::dos_discard_temp(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr || f->replaces.empty()) return -dos_invalid_handle;
    if (const FileFate fate = watch(FileService::discard_temp); fate != FileFate::go) return refuse(fate);
    ::unlinkat(f->folder, f->name.c_str(), 0);
    release_slot(*f);
    return 0;
}

}  // namespace pc
